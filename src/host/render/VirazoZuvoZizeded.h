#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTextureFormat.h"
#include "engine/render/Texture.h"
#include "host/map/MapCameraEffects.h"
#include "host/render/PostProcessProperty.h"

namespace fern::host {

// The post-processing stack of a camera: one settings record, eleven materials made from hidden shaders, a
// chain of full-screen passes run at the end of the camera's render (RenderImage), and two command buffers
// (ambient occlusion, volumetric fog) run after the camera's opaque image effects. A missing shader leaves
// its material empty and its effect off. Keywords, material values and command buffers change only in
// UpdatePostProcess; the chain reads the on/off switches and a few values from the record every frame.
class VirazoZuvoZizeded : public Component, public MapCameraEffects {
public:
    FERN_OBJECT(VirazoZuvoZizeded, Component)

    enum MainPass { Main = 0, DownSampleAndFilter = 1, DownSample = 2, HasBloomDownSample = 3 };
    enum bloomPass { BloomThreshold = 0, BloomUpSample = 1 };
    enum HBAOPass {
        OcclusionLowest = 0, OcclusionLow = 1, OcclusionMedium = 2, OcclusionHigh = 3,
        BlurX = 4, BlurY = 5, Final = 6, Debug = 7
    };
    enum VolumetricFogPass { All = 0, FogDownSample = 1, Compose = 2, ComposeEdgeImprove = 3 };
    enum LumaOcclusionPass { LumaLow = 0, LumaMedium = 1, LumaHigh = 2, LumaBlurX = 3, LumaBlurY = 4 };
    enum DOFPass {
        COC = 0, DofDownSampleAndFilter = 1, FilterSmall = 2, FilterMedium = 3, FilterLarge = 4,
        FilterVeryLarge = 5, PostFilter = 6
    };
    enum EyeAdaptPass { Exposure = 0, Brightness = 1, HasBloomDowmSample = 2 };
    enum GenLutPass { GenLut = 0 };
    enum FinalPass { AA = 0 };

    static constexpr int maxIterations = 8;
    static constexpr int eyeAdaptionMax = 190;
    static constexpr int binCount = 64;
    static constexpr float m_HistMin = 0.005f;
    static constexpr float binTexStep = 0.03125f;
    static constexpr int lutSize = 32;
    static constexpr std::string_view kBlitCameraName = "BlitCamera";
    static constexpr std::string_view kBlitCameraTemplate = "Render/Camera/blitCamera";

    VirazoZuvoZizeded();
    ~VirazoZuvoZizeded() override;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    // Runs right before the cameras render: the command buffers are re-recorded here when asked for.
    void lateUpdate() override;
    void onDestroy() override;

    void SetProperty(const Property& property);
    // The map root's switches (VirazoZuvoZizededMapSwitches.cpp).
    void SetMapAntialiasing(bool on, int level) override;
    void SetMapBloom(bool on) override;
    void UpdatePostProcess();
    void RenderImage(RenderTexture* source, RenderTexture* destination, bool isBlitCamera);
    void CreateLutTex();
    void SetLutTex();
    bool GetColorLookup() const;
    bool IsSupported();
    static RenderTextureFormat SelectFormat(RenderTextureFormat primary, RenderTextureFormat secondary);
    static int GetScaledSize(int size, int factor);
    void SetMaterialKeyword(std::string_view keyword, bool enable);
    void RefreshFormat();
    // Before the camera renders: re-records each command buffer whose flag is set (ambient occlusion, fog).
    void RefreshCommandBuffers();
    // The per-frame fog values ("_FogClipToWorld", the wind).
    void UpdateFogParameters();

    // The one mesh of every instance: a triangle that covers clip space.
    static Mesh& FullscreenTriangle();

    Property property;

    // Materials (null while their shader is missing).
    std::unique_ptr<Material> mMaterial, mMaterialOpaque, mMaterailBlit, mMaterialBloom, mMaterialAmbientOcclusion,
        mMaterialVolumetricFog, mMaterialLumaOcclusion, mMaterialDOF, mMaterialEyeAdaption, mMaterialVolumeLight,
        mMaterialGenLut, mMaterialFinal;

    Ref<Camera> cam;
    RenderTextureFormat hdrFormat = RenderTextureFormat::Default;
    RenderTextureFormat singleChannelFormat = RenderTextureFormat::Default;
    std::unique_ptr<RenderTexture> sceneTexture;
    int sceneWidth = 1334;
    int sceneHeight = 750;
    bool initBlitCamera = false;

    Vector4 sceneBloomCurve;
    Vector4 blackBloomCurve{10, 0, 0, 10};
    std::array<RenderTexture*, maxIterations> blurBuffer1{};
    std::array<RenderTexture*, maxIterations> blurBuffer2{};

    std::unique_ptr<RenderTexture> histogramTex, previousBrightnessTex, brightnessTex;
    int eyeAdaptionWidth = 1;
    int eyeAdaptionHeight = 1;
    std::unique_ptr<Mesh> mesh;
    float histogramLogMin;
    float histogramLogMax;
    Vector4 histogramCoef, brightnessCoef, brightspeedCoef;

    std::unique_ptr<Texture2D> identityLut;
    std::unique_ptr<RenderTexture> internalLutTex;
    bool initLutTex = false;
    std::unique_ptr<Texture2D> curveTexture;
    Vector4 lutParam, userLutParam;

    RenderTextureFormat cocFormat = RenderTextureFormat::Default;
    Vector4 depthOfFieldParams;

    std::unique_ptr<Texture2D> aoNoiseTex;
    std::unique_ptr<CommandBuffer> aoCommandBuffer;
    bool initAoCommandBuffer = false;

    std::unique_ptr<Texture2D> fogNoiseTex;
    std::unique_ptr<CommandBuffer> fogCommandBuffer;
    bool initFogCommandBuffer = false;
    int lastFrameCount = -1;
    Vector3 fogWindDir;
    Vector3 fogSunDirection;
    std::vector<Color> noiseColors, adjustedColors;
    Ref<Texture> oldFogTex;

    Vector4 lumaFarams;

    // Eye adaptation (Part of the resources): textures, sprite mesh and coefficients for the current size.
    void CreateEyeAdaptionResource();
    // Builds the fog noise texture from fogTex; false when nothing changed.
    bool UpdateFogNoiseTexture();

private:
    Material* makeMaterial(std::unique_ptr<Material>& slot, std::string_view shader);
    void createMaterials();
    void destroyResources();
    void UpdateComponents();
    void RefreshRenderTexture();
    void detachBuffer(std::unique_ptr<CommandBuffer>& buffer);
    void recordAoBuffer();
    void recordFogBuffer();
    void ensureLutTextures();
    Texture2D* ensureAoNoise();
    void applyBloomSettings();
    void applyToneMapping();
    void applyColorLookup();

    // The chain's steps; each returns the temporaries it leaves bound (released at the end of the frame).
    RenderTexture* renderLumaOcclusion(RenderTexture* prefilter);
    RenderTexture* renderBloom(RenderTexture* prefilter, int a, int b);
    void renderDepthOfField(RenderTexture* source, RenderTexture*& coc, RenderTexture*& dof);
    void renderEyeAdaption(RenderTexture* prefilter);
    RenderTexture* renderVolumeLight(RenderTexture* source);

    int m_attachedAo = 0;  // camera the buffers hang on (instance id), 0: none
};

}  // namespace fern::host
