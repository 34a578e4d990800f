#pragma fern shader "Hidden/RiviveGenLut"
#pragma fern passes 1
#pragma fern keywords COLORGRADING_ON
// Bakes the colour grading into the 1024 x 32 lookup strip (entry r, g, b at x = r + 32 b, y = g), drawn
// over the identity strip. The grading follows the host's reference (ColorGrading.cpp) step by step, in the
// manner of Unity's post-processing stack v1 "colour grading": white balance as a von Kries scaling in LMS
// cone space (CIECAM02 matrices), the channel mixer, lift / gamma / gain (ASC CDL style), contrast with the
// second gain and gamma, vibrance, hue / saturation / value, then the per-channel and master curves. The
// user table, when given, is applied first with its weight.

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
uniform sampler2D _UserLutTex;
uniform vec4 _UserLutParams;
uniform vec4 _WhiteBalance;
uniform vec4 _Lift;
uniform vec4 _Gamma;
uniform vec4 _Gain;
uniform vec4 _ContrastGainGamma;
uniform float _Vibrance;
uniform vec4 _HSV;
uniform vec4 _ChannelMixerRed;
uniform vec4 _ChannelMixerGreen;
uniform vec4 _ChannelMixerBlue;
uniform sampler2D _CurveTex;

const mat3 LIN_TO_LMS = mat3(3.90405e-1, 7.08416e-2, 2.31082e-2, 5.49941e-1, 9.63172e-1, 1.28021e-1,
                             8.92632e-3, 1.35775e-3, 9.36245e-1);
const mat3 LMS_TO_LIN = mat3(2.85847e+0, -2.10182e-1, -4.18120e-2, -1.62879e+0, 1.15820e+0, -1.18169e-1,
                             -2.48910e-2, 3.24281e-4, 1.06867e+0);

vec3 rgbToHsv(vec3 c) {
    vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
    vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
    float d = q.x - min(q.w, q.y);
    return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + 1e-10)), d / (q.x + 1e-10), q.x);
}

vec3 hsvToRgb(vec3 c) {
    vec3 p = abs(fract(c.xxx + vec3(1.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0);
    return c.z * mix(vec3(1.0), clamp(p - 1.0, 0.0, 1.0), c.y);
}

vec3 userLookup(vec3 c) {
    vec3 s = clamp(c, 0.0, 1.0) * _UserLutParams.z;
    float slice = floor(s.b);
    vec2 uv = vec2(s.r * _UserLutParams.x + 0.5 * _UserLutParams.x + slice * _UserLutParams.y,
                   s.g * _UserLutParams.y + 0.5 * _UserLutParams.y);
    vec3 a = texture(_UserLutTex, uv).rgb;
    vec3 b = texture(_UserLutTex, uv + vec2(_UserLutParams.y, 0.0)).rgb;
    return mix(c, mix(a, b, s.b - slice), _UserLutParams.w);
}

float curve(float t, int channel) {
    vec4 k = texture(_CurveTex, vec2(clamp(t, 0.0, 1.0) * (255.0 / 256.0) + 0.5 / 256.0, 0.5));
    return channel == 0 ? k.r : channel == 1 ? k.g : channel == 2 ? k.b : k.a;
}

void main() {
    // The identity strip under this texel gives the colour the entry stands for.
    vec3 c = texture(_MainTex, v_uv).rgb;
    c = userLookup(c);
#ifdef COLORGRADING_ON
    c = LMS_TO_LIN * ((LIN_TO_LMS * c) * _WhiteBalance.rgb);
    c = vec3(dot(c, _ChannelMixerRed.rgb), dot(c, _ChannelMixerGreen.rgb), dot(c, _ChannelMixerBlue.rgb));
    c = _Gain.rgb * (c + _Lift.rgb * (1.0 - c));
    c = pow(max(c, vec3(0.0)), _Gamma.rgb);
    c = (c - 0.5) * _ContrastGainGamma.x + 0.5;
    c = pow(max(c * _ContrastGainGamma.y, vec3(0.0)), vec3(_ContrastGainGamma.z));
    float l = dot(c, vec3(0.2126, 0.7152, 0.0722));
    float amount = _Vibrance * (1.0 - (max(c.r, max(c.g, c.b)) - min(c.r, min(c.g, c.b))));
    c = l + (c - l) * (1.0 + amount);
    vec3 hsv = rgbToHsv(max(c, vec3(0.0)));
    hsv = vec3(hsv.x + _HSV.x, clamp(hsv.y * _HSV.y, 0.0, 1.0), hsv.z * _HSV.z);
    c = clamp(hsvToRgb(hsv), 0.0, 1.0);
    c = vec3(curve(c.r, 0), curve(c.g, 1), curve(c.b, 2));
    c = vec3(curve(c.r, 3), curve(c.g, 3), curve(c.b, 3));
#endif
    fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
#endif
