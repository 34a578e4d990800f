#pragma fern shader "Hidden/VirazoZuvoZizeded"
#pragma fern passes 4
#pragma fern keywords BLOOM_ON COLORLOOKUP_ON COVERPLAYER_ON DEPTHOFFIELD_ON EYEADAPTION_ON LUMAOCCLUSION_DEBUG LUMAOCCLUSION_ON OVERLAY_ON TONEMAPPING_ACES TONEMAPPING_FILMIC VIGNETTE_ON VOLUMELIGHT_ON
// The main pass of the post-processing stack and its down-sampling passes.
//   pass 0 Main: composes the picture: luma occlusion, depth of field, volume light, bloom, eye adaptation,
//          tone mapping (ACES fitted by Narkowicz 2015, or Hable's filmic curve), the colour lookup strip,
//          the overlay mask and the vignette, each behind its keyword.
//   pass 1 DownSampleAndFilter: 13-tap down-sampling (Jimenez, SIGGRAPH 2014) with Karis' luma-weighted
//          average of the first level, which keeps single bright texels from flickering.
//   pass 2 DownSample: the same 13 taps, plain weights.
//   pass 3 HasBloomDownSample: a 4-tap box down-sample for the eye adaptation histogram of a frame whose
//          half-size image is already bloom-filtered.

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
layout(location = 0) out vec4 fragColor;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;

float luma(vec3 c) {
    return dot(c, vec3(0.2126, 0.7152, 0.0722));
}

vec3 downSample13(vec2 uv, bool karis) {
    vec2 t = _MainTex_TexelSize.xy;
    vec3 a = texture(_MainTex, uv + t * vec2(-2.0, -2.0)).rgb;
    vec3 b = texture(_MainTex, uv + t * vec2(0.0, -2.0)).rgb;
    vec3 c = texture(_MainTex, uv + t * vec2(2.0, -2.0)).rgb;
    vec3 d = texture(_MainTex, uv + t * vec2(-1.0, -1.0)).rgb;
    vec3 e = texture(_MainTex, uv + t * vec2(1.0, -1.0)).rgb;
    vec3 f = texture(_MainTex, uv + t * vec2(-2.0, 0.0)).rgb;
    vec3 g = texture(_MainTex, uv).rgb;
    vec3 h = texture(_MainTex, uv + t * vec2(2.0, 0.0)).rgb;
    vec3 i = texture(_MainTex, uv + t * vec2(-1.0, 1.0)).rgb;
    vec3 j = texture(_MainTex, uv + t * vec2(1.0, 1.0)).rgb;
    vec3 k = texture(_MainTex, uv + t * vec2(-2.0, 2.0)).rgb;
    vec3 l = texture(_MainTex, uv + t * vec2(0.0, 2.0)).rgb;
    vec3 m = texture(_MainTex, uv + t * vec2(2.0, 2.0)).rgb;
    // Five overlapping 2x2 boxes: the centre one weighs 0.5, the four corner ones 0.125 each.
    vec3 box0 = (d + e + i + j) * 0.25;
    vec3 box1 = (a + b + f + g) * 0.25;
    vec3 box2 = (b + c + g + h) * 0.25;
    vec3 box3 = (f + g + k + l) * 0.25;
    vec3 box4 = (g + h + l + m) * 0.25;
    if (!karis) return box0 * 0.5 + (box1 + box2 + box3 + box4) * 0.125;
    float w0 = 0.5 / (1.0 + luma(box0));
    float w1 = 0.125 / (1.0 + luma(box1));
    float w2 = 0.125 / (1.0 + luma(box2));
    float w3 = 0.125 / (1.0 + luma(box3));
    float w4 = 0.125 / (1.0 + luma(box4));
    return (box0 * w0 + box1 * w1 + box2 * w2 + box3 * w3 + box4 * w4) / (w0 + w1 + w2 + w3 + w4);
}

#if defined(PASS_0)
uniform sampler2D _BloomTex;
uniform float _SceneBloomIntensity;
uniform float _SceneBloomMidPoint;
uniform float _SceneBloomContrast;
uniform float _BloomScale;
uniform sampler2D _LumaTex;
uniform sampler2D _CoCTex;
uniform sampler2D _DepthOfFieldTex;
uniform vec4 _DepthOfFieldParams;
uniform sampler2D _BrightnessTex;
uniform sampler2D _VolumeLightTex;
uniform vec4 _VolumeLightColor;
uniform float _VolumeLightFactor;
uniform float _AdaptedLum;
uniform sampler2D _LutTex;
uniform vec4 _LutParams;
uniform sampler2D _OverlayTex;
uniform vec4 _OverlayColor;
uniform vec4 _VignetteColor;
uniform vec4 _VignetteParam;

vec3 acesFitted(vec3 x) {
    // Narkowicz, "ACES Filmic Tone Mapping Curve" (2015).
    x *= _AdaptedLum;
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

vec3 hable(vec3 x) {
    const float A = 0.15, B = 0.50, C = 0.10, D = 0.20, E = 0.02, F = 0.30;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}

vec3 filmic(vec3 x) {
    // Hable, "Uncharted 2: HDR Lighting" (GDC 2010), white point 11.2, exposure bias 2.
    const float W = 11.2;
    return clamp(hable(x * 2.0) / hable(vec3(W)), 0.0, 1.0);
}

vec3 lookup(vec3 c) {
    // The 32 x 32 x 32 table as a 1024 x 32 strip: blue picks the slice, red and green the texel inside it.
    vec3 s = clamp(c, 0.0, 1.0) * _LutParams.z;
    float slice = floor(s.b);
    float t = s.b - slice;
    vec2 uv = vec2(s.r * _LutParams.x + 0.5 * _LutParams.x + slice * _LutParams.y, s.g * _LutParams.y + 0.5 * _LutParams.y);
    vec3 a = texture(_LutTex, uv).rgb;
    vec3 b = texture(_LutTex, uv + vec2(_LutParams.y, 0.0)).rgb;
    return mix(c, mix(a, b, t), _LutParams.w);
}

void main() {
    vec3 color = texture(_MainTex, v_uv).rgb;
#if defined(LUMAOCCLUSION_DEBUG)
    color = vec3(texture(_LumaTex, v_uv).r);
#elif defined(LUMAOCCLUSION_ON)
    color *= texture(_LumaTex, v_uv).r;
#endif
#ifdef DEPTHOFFIELD_ON
    vec4 dof = texture(_DepthOfFieldTex, v_uv);
    float coc = abs(texture(_CoCTex, v_uv).r * 2.0 - 1.0);
    color = mix(color, dof.rgb, smoothstep(0.1, 0.6, max(coc, dof.a)));
#endif
#ifdef VOLUMELIGHT_ON
    color += texture(_VolumeLightTex, v_uv).rgb * _VolumeLightColor.rgb * _VolumeLightFactor;
#endif
#ifdef BLOOM_ON
    vec3 bloom = texture(_BloomTex, v_uv).rgb * (1.0 + _BloomScale);
    // Contrast around the mid point shapes the glow before it is added.
    bloom = max(vec3(0.0), (bloom - _SceneBloomMidPoint) * _SceneBloomContrast + _SceneBloomMidPoint);
#ifdef COVERPLAYER_ON
    color += bloom * _SceneBloomIntensity;
#else
    color = color + bloom * _SceneBloomIntensity * (1.0 - clamp(luma(color), 0.0, 1.0));
#endif
#endif
#ifdef EYEADAPTION_ON
    color *= texture(_BrightnessTex, vec2(0.5, 0.5)).r;
#endif
#if defined(TONEMAPPING_ACES)
    color = acesFitted(color);
#elif defined(TONEMAPPING_FILMIC)
    color = filmic(color);
#endif
#ifdef COLORLOOKUP_ON
    color = lookup(color);
#endif
#ifdef OVERLAY_ON
    vec4 overlay = texture(_OverlayTex, v_uv) * _OverlayColor;
    color = mix(color, overlay.rgb, overlay.a);
#endif
#ifdef VIGNETTE_ON
    vec2 d = abs(v_uv - 0.5) * _VignetteParam.x;
    d = pow(clamp(d, 0.0, 1.0), vec2(_VignetteParam.z));
    float v = pow(clamp(1.0 - dot(d, d), 0.0, 1.0), _VignetteParam.y);
    color *= mix(_VignetteColor.rgb, vec3(1.0), v);
#endif
    fragColor = vec4(color, 1.0);
}
#elif defined(PASS_1)
void main() {
    fragColor = vec4(downSample13(v_uv, true), 1.0);
}
#elif defined(PASS_2)
void main() {
    fragColor = vec4(downSample13(v_uv, false), 1.0);
}
#else
void main() {
    vec4 d = _MainTex_TexelSize.xyxy * vec4(-0.5, -0.5, 0.5, 0.5);
    vec3 s = texture(_MainTex, v_uv + d.xy).rgb + texture(_MainTex, v_uv + d.zy).rgb +
             texture(_MainTex, v_uv + d.xw).rgb + texture(_MainTex, v_uv + d.zw).rgb;
    fragColor = vec4(s * 0.25, 1.0);
}
#endif
#endif
