#pragma fern shader "Hidden/RiviveEyeAdaption"
#pragma fern passes 3
#pragma fern blend 0 one one
// Histogram eye adaptation without compute shaders (the histogram method of Unity's post-processing stack,
// here built by point-sprite scattering as in Scheuermann and Hensley, "Efficient Histogram Generation
// Using Scattering on GPUs", I3D 2007): every texel of the small image is one thin triangle whose vertex
// shader reads the texel, takes its log2 luminance into one of 64 bins and moves the triangle over that
// bin's column of the 64 x 1 histogram, where additive blending counts it.
//   pass 0 Exposure: the scatter; _HistogramCoef = (1 / (logMax - logMin), -logMin / (logMax - logMin),
//          minimum luminance 0.005, 4)
//   pass 1 Brightness: from the histogram the average luminance between the _BrightnessCoef.x and .y
//          percentiles, the exposure key 2^(bias - 4) (_BrightSpeedCoef.x) over it, clamped to
//          _BrightnessCoef.zw, and moved from the previous frame's value at the down (.z) or up (.w) speed
//          times the frame time (exponential adaptation)
//   pass 2 HasBloomDowmSample: a plain copy (kept for the pass numbering)

#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_texcoord0;
out vec2 v_uv;
#if defined(PASS_0)
uniform sampler2D _MainTex;
uniform vec4 _HistogramCoef;
void main() {
    vec3 c = textureLod(_MainTex, a_texcoord0, 0.0).rgb;
    float l = max(dot(c, vec3(0.2126, 0.7152, 0.0722)), _HistogramCoef.z);
    float bin = min(floor(clamp(log2(l) * _HistogramCoef.x + _HistogramCoef.y, 0.0, 1.0) * 64.0), 63.0);
    // The sprite spans the first bin's column (x -1 .. -0.953125, a little wider than 1/64 of clip space
    // so it always covers that texel's centre); it moves right by bin columns.
    v_uv = a_texcoord0;
    gl_Position = vec4(a_position.x + bin * (2.0 / 64.0), a_position.y, 0.0, 1.0);
}
#else
void main() {
    v_uv = a_position.xy * 0.5 + 0.5;
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
#endif
#endif

#ifdef FRAGMENT
in vec2 v_uv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D _MainTex;
uniform sampler2D _HistogramTex;
uniform sampler2D _PreviousBrightnessTex;
uniform vec4 _HistogramCoef;
uniform vec4 _BrightnessCoef;
uniform vec4 _BrightSpeedCoef;

#if defined(PASS_0)
void main() {
    fragColor = vec4(1.0);
}
#elif defined(PASS_1)
float binLuminance(int i) {
    float t = (float(i) + 0.5) / 64.0;
    return exp2((t - _HistogramCoef.y) / _HistogramCoef.x);
}

void main() {
    float total = 0.0;
    for (int i = 0; i < 64; ++i) total += texelFetch(_HistogramTex, ivec2(i, 0), 0).r;
    float low = total * _BrightnessCoef.x, high = total * _BrightnessCoef.y;
    float below = 0.0, sum = 0.0, weight = 0.0;
    for (int i = 0; i < 64; ++i) {
        float count = texelFetch(_HistogramTex, ivec2(i, 0), 0).r;
        // The part of this bin that lies between the two percentiles.
        float inside = clamp(below + count, low, high) - clamp(below, low, high);
        sum += inside * binLuminance(i);
        weight += inside;
        below += count;
    }
    float average = weight > 0.0 ? sum / weight : 0.18;
    float target = clamp(_BrightSpeedCoef.x / max(average, 1e-4), _BrightnessCoef.z, _BrightnessCoef.w);
    float previous = texture(_PreviousBrightnessTex, vec2(0.5, 0.5)).r;
    float speed = target < previous ? _BrightSpeedCoef.z : _BrightSpeedCoef.w;
    fragColor = vec4(previous + (target - previous) * (1.0 - exp(-speed)));
}
#else
void main() {
    fragColor = texture(_MainTex, v_uv);
}
#endif
#endif
