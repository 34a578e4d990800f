#pragma fern shader "Hidden/RiviveDepthOfField"
#pragma fern passes 7
// Depth of field as a scatter-as-gather bokeh filter on a half-size image (the method of Unity's
// post-processing stack v2, after Jimenez, "Next Generation Post Processing in Call of Duty: Advanced
// Warfare", and Abadie, "A Life of a Bokeh", SIGGRAPH 2018): a thin-lens circle of confusion from depth, a
// CoC-weighted down-sample, a disk kernel of 16, 22, 43 or 71 samples (rings of 5 or 7 more samples each)
// and a 9-tap tent post-filter.
//   pass 0 COC: signed circle of confusion in 0..1 (0.5 in focus) from _CameraDepthTexture;
//          _DepthOfFieldParams = (focus distance s, lens coefficient f^2 / ((s - f) N 0.024 * 2),
//          maximum CoC in height units, height / width)
//   pass 1 DownSampleAndFilter: half size, colour pre-multiplied by the CoC's reach, CoC in alpha
//   passes 2..5 FilterSmall .. FilterVeryLarge: the disk kernel
//   pass 6 PostFilter: tent filter that hides the kernel's pattern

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
uniform sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
uniform sampler2D _CoCTex;
uniform vec4 _DepthOfFieldParams;

#if defined(PASS_2)
// 16 samples
const int KERNEL_COUNT = 16;
const vec2 KERNEL[16] = vec2[16](
    vec2(0.00000, 0.00000), vec2(0.50000, 0.00000), vec2(0.15451, 0.47553), vec2(-0.40451, 0.29389),
    vec2(-0.40451, -0.29389), vec2(0.15451, -0.47553), vec2(1.00000, 0.00000), vec2(0.80902, 0.58779),
    vec2(0.30902, 0.95106), vec2(-0.30902, 0.95106), vec2(-0.80902, 0.58779), vec2(-1.00000, 0.00000),
    vec2(-0.80902, -0.58779), vec2(-0.30902, -0.95106), vec2(0.30902, -0.95106), vec2(0.80902, -0.58779));
#elif defined(PASS_3)
// 22 samples
const int KERNEL_COUNT = 22;
const vec2 KERNEL[22] = vec2[22](
    vec2(0.00000, 0.00000), vec2(0.50000, 0.00000), vec2(0.31174, 0.39092), vec2(-0.11126, 0.48746),
    vec2(-0.45048, 0.21694), vec2(-0.45048, -0.21694), vec2(-0.11126, -0.48746), vec2(0.31174, -0.39092),
    vec2(1.00000, 0.00000), vec2(0.90097, 0.43388), vec2(0.62349, 0.78183), vec2(0.22252, 0.97493),
    vec2(-0.22252, 0.97493), vec2(-0.62349, 0.78183), vec2(-0.90097, 0.43388), vec2(-1.00000, 0.00000),
    vec2(-0.90097, -0.43388), vec2(-0.62349, -0.78183), vec2(-0.22252, -0.97493), vec2(0.22252, -0.97493),
    vec2(0.62349, -0.78183), vec2(0.90097, -0.43388));
#elif defined(PASS_4)
// 43 samples
const int KERNEL_COUNT = 43;
const vec2 KERNEL[43] = vec2[43](
    vec2(0.00000, 0.00000), vec2(0.33333, 0.00000), vec2(0.20783, 0.26061), vec2(-0.07417, 0.32498),
    vec2(-0.30032, 0.14463), vec2(-0.30032, -0.14463), vec2(-0.07417, -0.32498), vec2(0.20783, -0.26061),
    vec2(0.66667, 0.00000), vec2(0.60065, 0.28926), vec2(0.41566, 0.52122), vec2(0.14835, 0.64995),
    vec2(-0.14835, 0.64995), vec2(-0.41566, 0.52122), vec2(-0.60065, 0.28926), vec2(-0.66667, 0.00000),
    vec2(-0.60065, -0.28926), vec2(-0.41566, -0.52122), vec2(-0.14835, -0.64995), vec2(0.14835, -0.64995),
    vec2(0.41566, -0.52122), vec2(0.60065, -0.28926), vec2(1.00000, 0.00000), vec2(0.95557, 0.29476),
    vec2(0.82624, 0.56332), vec2(0.62349, 0.78183), vec2(0.36534, 0.93087), vec2(0.07473, 0.99720),
    vec2(-0.22252, 0.97493), vec2(-0.50000, 0.86603), vec2(-0.73305, 0.68017), vec2(-0.90097, 0.43388),
    vec2(-0.98883, 0.14904), vec2(-0.98883, -0.14904), vec2(-0.90097, -0.43388), vec2(-0.73305, -0.68017),
    vec2(-0.50000, -0.86603), vec2(-0.22252, -0.97493), vec2(0.07473, -0.99720), vec2(0.36534, -0.93087),
    vec2(0.62349, -0.78183), vec2(0.82624, -0.56332), vec2(0.95557, -0.29476));
#elif defined(PASS_5)
// 71 samples
const int KERNEL_COUNT = 71;
const vec2 KERNEL[71] = vec2[71](
    vec2(0.00000, 0.00000), vec2(0.25000, 0.00000), vec2(0.15587, 0.19546), vec2(-0.05563, 0.24373),
    vec2(-0.22524, 0.10847), vec2(-0.22524, -0.10847), vec2(-0.05563, -0.24373), vec2(0.15587, -0.19546),
    vec2(0.50000, 0.00000), vec2(0.45048, 0.21694), vec2(0.31174, 0.39092), vec2(0.11126, 0.48746),
    vec2(-0.11126, 0.48746), vec2(-0.31174, 0.39092), vec2(-0.45048, 0.21694), vec2(-0.50000, 0.00000),
    vec2(-0.45048, -0.21694), vec2(-0.31174, -0.39092), vec2(-0.11126, -0.48746), vec2(0.11126, -0.48746),
    vec2(0.31174, -0.39092), vec2(0.45048, -0.21694), vec2(0.75000, 0.00000), vec2(0.71668, 0.22107),
    vec2(0.61968, 0.42249), vec2(0.46762, 0.58637), vec2(0.27401, 0.69816), vec2(0.05605, 0.74790),
    vec2(-0.16689, 0.73120), vec2(-0.37500, 0.64952), vec2(-0.54979, 0.51013), vec2(-0.67573, 0.32541),
    vec2(-0.74162, 0.11178), vec2(-0.74162, -0.11178), vec2(-0.67573, -0.32541), vec2(-0.54979, -0.51013),
    vec2(-0.37500, -0.64952), vec2(-0.16689, -0.73120), vec2(0.05605, -0.74790), vec2(0.27401, -0.69816),
    vec2(0.46762, -0.58637), vec2(0.61968, -0.42249), vec2(0.71668, -0.22107), vec2(1.00000, 0.00000),
    vec2(0.97493, 0.22252), vec2(0.90097, 0.43388), vec2(0.78183, 0.62349), vec2(0.62349, 0.78183),
    vec2(0.43388, 0.90097), vec2(0.22252, 0.97493), vec2(0.00000, 1.00000), vec2(-0.22252, 0.97493),
    vec2(-0.43388, 0.90097), vec2(-0.62349, 0.78183), vec2(-0.78183, 0.62349), vec2(-0.90097, 0.43388),
    vec2(-0.97493, 0.22252), vec2(-1.00000, 0.00000), vec2(-0.97493, -0.22252), vec2(-0.90097, -0.43388),
    vec2(-0.78183, -0.62349), vec2(-0.62349, -0.78183), vec2(-0.43388, -0.90097), vec2(-0.22252, -0.97493),
    vec2(-0.00000, -1.00000), vec2(0.22252, -0.97493), vec2(0.43388, -0.90097), vec2(0.62349, -0.78183),
    vec2(0.78183, -0.62349), vec2(0.90097, -0.43388), vec2(0.97493, -0.22252));
#endif

#if defined(PASS_0)
void main() {
    float raw = texture(_CameraDepthTexture, v_uv).r;
    float depth = 1.0 / (_ZBufferParams.z * raw + _ZBufferParams.w);  // eye distance
    float coc = (depth - _DepthOfFieldParams.x) * _DepthOfFieldParams.y / max(depth, 1e-5);
    coc = clamp(coc / _DepthOfFieldParams.z, -1.0, 1.0);
    fragColor = vec4(coc * 0.5 + 0.5);
}
#elif defined(PASS_1)
void main() {
    vec4 o = _MainTex_TexelSize.xyxy * vec4(-0.5, -0.5, 0.5, 0.5);
    vec3 c0 = texture(_MainTex, v_uv + o.xy).rgb;
    vec3 c1 = texture(_MainTex, v_uv + o.zy).rgb;
    vec3 c2 = texture(_MainTex, v_uv + o.xw).rgb;
    vec3 c3 = texture(_MainTex, v_uv + o.zw).rgb;
    float k0 = texture(_CoCTex, v_uv + o.xy).r * 2.0 - 1.0;
    float k1 = texture(_CoCTex, v_uv + o.zy).r * 2.0 - 1.0;
    float k2 = texture(_CoCTex, v_uv + o.xw).r * 2.0 - 1.0;
    float k3 = texture(_CoCTex, v_uv + o.zw).r * 2.0 - 1.0;
    // The CoC of largest reach wins, so foreground blur bleeds over sharp background (Jimenez).
    float cocMin = min(min(k0, k1), min(k2, k3));
    float cocMax = max(max(k0, k1), max(k2, k3));
    float coc = (-cocMin > cocMax) ? cocMin : cocMax;
    vec3 avg = (c0 + c1 + c2 + c3) * 0.25;
    fragColor = vec4(avg * smoothstep(0.0, _MainTex_TexelSize.y * 2.0, abs(coc) * _DepthOfFieldParams.z), coc);
}
#elif defined(PASS_2) || defined(PASS_3) || defined(PASS_4) || defined(PASS_5)
void main() {
    vec4 samp0 = texture(_MainTex, v_uv);
    vec4 bgAcc = vec4(0.0), fgAcc = vec4(0.0);
    float maxRadius = _DepthOfFieldParams.z;
    for (int i = 0; i < KERNEL_COUNT; ++i) {
        vec2 disp = KERNEL[i] * maxRadius;
        float dist = length(disp);
        vec2 duv = vec2(disp.x * _DepthOfFieldParams.w, disp.y);
        vec4 samp = texture(_MainTex, v_uv + duv);
        float bgCoc = max(min(samp0.a, samp.a), 0.0) * maxRadius;
        float fgCoc = -samp.a * maxRadius;
        float margin = _MainTex_TexelSize.y * 2.0;
        float bgWeight = clamp((bgCoc - dist + margin) / margin, 0.0, 1.0);
        float fgWeight = clamp((fgCoc - dist + margin) / margin, 0.0, 1.0);
        fgWeight *= step(_MainTex_TexelSize.y, fgCoc);
        bgAcc += vec4(samp.rgb, 1.0) * bgWeight;
        fgAcc += vec4(samp.rgb, 1.0) * fgWeight;
    }
    bgAcc.rgb /= bgAcc.a + (bgAcc.a == 0.0 ? 1.0 : 0.0);
    fgAcc.rgb /= fgAcc.a + (fgAcc.a == 0.0 ? 1.0 : 0.0);
    float bgfg = min(1.0, fgAcc.a * 3.14159265 / float(KERNEL_COUNT));
    fragColor = vec4(mix(bgAcc.rgb, fgAcc.rgb, bgfg), bgfg);
}
#else
void main() {
    vec4 d = _MainTex_TexelSize.xyxy * vec4(-0.5, -0.5, 0.5, 0.5);
    vec4 s = texture(_MainTex, v_uv + d.xy) + texture(_MainTex, v_uv + d.zy) + texture(_MainTex, v_uv + d.xw) +
             texture(_MainTex, v_uv + d.zw);
    fragColor = s * 0.25;
}
#endif
#endif
