#pragma fern shader "Hidden/RiviveLumaOcclusion"
#pragma fern passes 5
#pragma fern keywords DIRECTIONAL_ON
// Luma occlusion: a screen-space obscurance estimated from the picture's luminance alone, for devices
// without a depth-normals pass. A texel is occluded by darker neighbours on a ring of _LoRadius texels
// (Crytek-style SSAO sampling, with luminance standing in for depth: darker means deeper in a crevice),
// counted above _LoThreshold and scaled by _LoIntensity. DIRECTIONAL_ON weighs the ring towards the
// light direction (sin, cos) of _LumaParams, as a contact shadow would fall. Then a separable Gaussian blur.
//   passes 0..2 LumaLow, LumaMedium, LumaHigh: 8, 12, 16 ring samples
//   passes 3, 4 LumaBlurX, LumaBlurY: 9-tap Gaussian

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
uniform float _LoThreshold;
uniform float _LoRadius;
uniform float _LoIntensity;
uniform vec4 _LumaParams;

float luma(vec2 uv) {
    return dot(texture(_MainTex, uv).rgb, vec3(0.2126, 0.7152, 0.0722));
}

#if (defined(PASS_0) || defined(PASS_1) || defined(PASS_2))
#if defined(PASS_0)
#define SAMPLES 8
#elif defined(PASS_1)
#define SAMPLES 12
#else
#define SAMPLES 16
#endif
void main() {
    float center = luma(v_uv);
    float occlusion = 0.0, weights = 0.0;
    for (int i = 0; i < SAMPLES; ++i) {
        float a = 6.2831853 * (float(i) + 0.5) / float(SAMPLES);
        vec2 dir = vec2(cos(a), sin(a));
        float r = _LoRadius * (0.5 + 0.5 * fract(float(i) * 0.618034));
        float w = 1.0;
#ifdef DIRECTIONAL_ON
        w = 0.25 + 0.75 * clamp(dot(dir, _LumaParams.xy), 0.0, 1.0);
#endif
        float d = center - luma(v_uv + dir * r * _MainTex_TexelSize.xy);
        occlusion += w * clamp(d - _LoThreshold, 0.0, 1.0);
        weights += w;
    }
    fragColor = vec4(clamp(1.0 - occlusion / weights * _LoIntensity * 4.0, 0.0, 1.0));
}
#else
void main() {
#if defined(PASS_3)
    vec2 axis = vec2(_MainTex_TexelSize.x, 0.0);
#else
    vec2 axis = vec2(0.0, _MainTex_TexelSize.y);
#endif
    const float w[5] = float[5](0.2270270, 0.1945946, 0.1216216, 0.0540541, 0.0162162);
    float sum = texture(_MainTex, v_uv).r * w[0];
    for (int i = 1; i < 5; ++i) {
        sum += texture(_MainTex, v_uv + axis * float(i)).r * w[i];
        sum += texture(_MainTex, v_uv - axis * float(i)).r * w[i];
    }
    fragColor = vec4(sum);
}
#endif
#endif
