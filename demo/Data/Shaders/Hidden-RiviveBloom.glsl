#pragma fern shader "Hidden/RiviveBloom"
#pragma fern passes 2
// Bloom after Jimenez, "Next Generation Post Processing in Call of Duty: Advanced Warfare" (SIGGRAPH 2014):
// a soft-knee threshold (quadratic knee around the threshold, as in Unity's post-processing stack), the
// pyramid down-sampled with the 13-tap filter of the main shader, and up-sampled here with a 9-tap tent
// filter added onto each finer level.
//   pass 0 BloomThreshold: _SceneBloomCurve = (threshold - knee, 2 knee, 0.25 / knee, threshold)
//   pass 1 BloomUpSample: _MainTex (the finer level) + tent(_BlurTex, the coarser level)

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
uniform sampler2D _BlurTex;
uniform vec4 _BlurTex_TexelSize;
uniform vec4 _SceneBloomCurve;

#if defined(PASS_0)
void main() {
    vec3 c = texture(_MainTex, v_uv).rgb;
    float brightness = max(c.r, max(c.g, c.b));
    // Quadratic soft knee: zero below threshold - knee, a parabola across the knee, linear above.
    float rq = clamp(brightness - _SceneBloomCurve.x, 0.0, _SceneBloomCurve.y);
    rq = _SceneBloomCurve.z * rq * rq;
    float contribution = max(rq, brightness - _SceneBloomCurve.w) / max(brightness, 1e-5);
    fragColor = vec4(c * contribution, 1.0);
}
#else
void main() {
    // 9-tap tent: weights 1 2 1 / 2 4 2 / 1 2 1 over 16, one texel of the coarser level apart.
    vec4 d = _BlurTex_TexelSize.xyxy * vec4(1.0, 1.0, -1.0, 0.0);
    vec3 s = texture(_BlurTex, v_uv - d.xy).rgb;
    s += texture(_BlurTex, v_uv - d.wy).rgb * 2.0;
    s += texture(_BlurTex, v_uv - d.zy).rgb;
    s += texture(_BlurTex, v_uv + d.zw).rgb * 2.0;
    s += texture(_BlurTex, v_uv).rgb * 4.0;
    s += texture(_BlurTex, v_uv + d.xw).rgb * 2.0;
    s += texture(_BlurTex, v_uv + d.zy).rgb;
    s += texture(_BlurTex, v_uv + d.wy).rgb * 2.0;
    s += texture(_BlurTex, v_uv + d.xy).rgb;
    fragColor = vec4(texture(_MainTex, v_uv).rgb + s * (1.0 / 16.0), 1.0);
}
#endif
#endif
