// The UI blur: pass 0 down-samples with four taps, passes 1 and 2 blur along x and along y with a seven-tap
// kernel; _DownSampleValue spreads the taps (in source pixels).
#pragma fern shader "Shop/CardDraw/RapidBlurEffect"
#pragma fern passes 3
#pragma fern property _MainTex texture
#pragma fern property _DownSampleValue float 1

#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
out vec2 v_uv;
void main() {
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
    v_uv = a_uv;
}
#endif

#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _DownSampleValue;
in vec2 v_uv;
out vec4 fragColor;

#ifdef PASS_0
void main() {
    vec2 d = _MainTex_TexelSize.xy * max(_DownSampleValue, 0.0) * 0.5;
    fragColor = 0.25 * (texture(_MainTex, v_uv + vec2(d.x, d.y)) + texture(_MainTex, v_uv + vec2(-d.x, d.y)) +
                        texture(_MainTex, v_uv + vec2(d.x, -d.y)) + texture(_MainTex, v_uv + vec2(-d.x, -d.y)));
}
#else
void main() {
#ifdef PASS_1
    vec2 step1 = vec2(_MainTex_TexelSize.x, 0.0) * max(_DownSampleValue, 0.0);
#else
    vec2 step1 = vec2(0.0, _MainTex_TexelSize.y) * max(_DownSampleValue, 0.0);
#endif
    // Weights of a seven-tap Gaussian (sigma about 1.5 taps).
    fragColor = 0.3125 * texture(_MainTex, v_uv) +
                0.2344 * (texture(_MainTex, v_uv + step1) + texture(_MainTex, v_uv - step1)) +
                0.0938 * (texture(_MainTex, v_uv + 2.0 * step1) + texture(_MainTex, v_uv - 2.0 * step1)) +
                0.0156 * (texture(_MainTex, v_uv + 3.0 * step1) + texture(_MainTex, v_uv - 3.0 * step1));
}
#endif
#endif
