#pragma fern shader "Hidden/RiviveVolumetricFog"
#pragma fern passes 4
// Volumetric height fog by ray marching (after Wronski, "Volumetric Fog", SIGGRAPH 2014, and the exponential
// height fog model of Quilez, "Better Fog", 2010): from the camera to the scene depth, _FogStep.x of the way
// per step, the density of a fog layer that thins above _FogData.x + _FogData.y, modulated by the noise
// texture drifting with the wind, accumulates with Beer-Lambert extinction; the noise texture's colour
// carries the light scattered towards the sun (built on the CPU, see the host's FogNoise). Optionally at a
// reduced resolution with a depth-aware upsample when composing.
//   pass 0 All: full resolution, fog composed directly
//   pass 1 DownSample: writes the fog (colour and transmittance) and the raw depth into two targets
//   pass 2 Compose: bilinear upsample of the fog over the picture
//   pass 3 ComposeEdgeImprove: of the four nearest low-resolution texels, the one whose depth is closest
//          (nearest-depth upsampling, Bavoil 2008) so fog does not bleed across silhouettes
// _FogClipToWorld takes clip-space points back to the world; _FogData = (base height, height,
// 1 / density, 0.01 / noise scale); _FogWindDir offsets the noise.

#ifdef VERTEX
layout(location = 0) in vec3 a_position;
out vec2 v_uv;
void main() {
    v_uv = a_position.xy * 0.5 + 0.5;
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT
in vec2 v_uv;
#if defined(PASS_1)
layout(location = 0) out vec4 fogOut;
layout(location = 1) out vec4 depthOut;
#else
layout(location = 0) out vec4 fragColor;
#endif
uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _FogNoiseTex;
uniform sampler2D _DownSampleFogTex;
uniform sampler2D _DownSampleRawDepthTex;
uniform vec4 _DownSampleFogTex_TexelSize;
uniform mat4 _FogClipToWorld;
uniform vec4 _FogColor;
uniform vec4 _FogStep;
uniform vec4 _FogData;
uniform vec4 _FogWindDir;
uniform vec3 _WorldSpaceCameraPos;

vec3 worldAt(vec2 uv, float rawDepth) {
    vec4 p = _FogClipToWorld * vec4(uv * 2.0 - 1.0, rawDepth * 2.0 - 1.0, 1.0);
    return p.xyz / p.w;
}

// Fog colour in rgb, transmittance in a.
vec4 marchFog(vec2 uv, float rawDepth) {
    vec3 end = worldAt(uv, rawDepth);
    vec3 start = _WorldSpaceCameraPos;
    vec3 ray = end - start;
    float len = length(ray);
    float stepLen = _FogStep.x;
    vec3 scattered = vec3(0.0);
    float transmittance = 1.0;
    for (float t = stepLen * 0.5; t < 1.0; t += stepLen) {
        vec3 p = start + ray * t;
        float h = clamp((p.y - _FogData.x) / max(_FogData.y, 1e-4), 0.0, 1.0);
        vec4 noise = texture(_FogNoiseTex, (p.xz + _FogWindDir.xz) * _FogData.w);
        float density = (1.0 - h) * noise.a / max(_FogData.z, 1e-4);
        float extinction = exp(-density * len * stepLen * 0.01);
        scattered += transmittance * (1.0 - extinction) * _FogColor.rgb * (noise.rgb * 2.0);
        transmittance *= extinction;
    }
    return vec4(scattered, transmittance);
}

vec4 composeWith(vec4 fog) {
    vec4 c = texture(_MainTex, v_uv);
    return vec4(c.rgb * fog.a + fog.rgb, c.a);
}

#if defined(PASS_0)
void main() {
    fragColor = composeWith(marchFog(v_uv, texture(_CameraDepthTexture, v_uv).r));
}
#elif defined(PASS_1)
void main() {
    float raw = texture(_CameraDepthTexture, v_uv).r;
    fogOut = marchFog(v_uv, raw);
    depthOut = vec4(raw);
    gl_FragDepth = raw;
}
#elif defined(PASS_2)
void main() {
    fragColor = composeWith(texture(_DownSampleFogTex, v_uv));
}
#else
void main() {
    float raw = texture(_CameraDepthTexture, v_uv).r;
    vec2 t = _DownSampleFogTex_TexelSize.xy * 0.5;
    vec2 offsets[4] = vec2[4](vec2(-t.x, -t.y), vec2(t.x, -t.y), vec2(-t.x, t.y), vec2(t.x, t.y));
    vec2 best = v_uv;
    float bestDiff = 1e9;
    for (int i = 0; i < 4; ++i) {
        float d = abs(texture(_DownSampleRawDepthTex, v_uv + offsets[i]).r - raw);
        if (d < bestDiff) {
            bestDiff = d;
            best = v_uv + offsets[i];
        }
    }
    fragColor = composeWith(texture(_DownSampleFogTex, best));
}
#endif
#endif
