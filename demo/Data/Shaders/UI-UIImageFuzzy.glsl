#pragma fern shader "UI/UIImageFuzzy"
#pragma fern passes 1
// A blurred UI image: a 13-tap Poisson-disc blur (the disc of Ritschel and colleagues' soft shadow
// sampling, scaled by "_Distance", the step for UIImageFuzzy.FuzzyPixels pixels in texture space), mixed
// with the sharp image by "_Fuzzy" (0 sharp, 1 fully blurred).

#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_texcoord0;
layout(location = 2) in vec4 a_color;
uniform mat4 fern_MatrixVP;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_texcoord0;
    v_color = a_color;
    gl_Position = fern_MatrixVP * vec4(a_position, 1.0);
}
#endif

#ifdef FRAGMENT
in vec2 v_uv;
in vec4 v_color;
layout(location = 0) out vec4 fragColor;
uniform sampler2D _MainTex;
uniform float _Distance;
uniform float _Fuzzy;

const vec2 POISSON[12] = vec2[12](vec2(-0.326, -0.406), vec2(-0.840, -0.074), vec2(-0.696, 0.457),
                                  vec2(-0.203, 0.621), vec2(0.962, -0.195), vec2(0.473, -0.480),
                                  vec2(0.519, 0.767), vec2(0.185, -0.893), vec2(0.507, 0.064),
                                  vec2(0.896, 0.412), vec2(-0.322, -0.933), vec2(-0.792, -0.598));

void main() {
    vec4 sharp = texture(_MainTex, v_uv);
    vec4 blurred = sharp;
    for (int i = 0; i < 12; ++i) blurred += texture(_MainTex, v_uv + POISSON[i] * _Distance * 4.0);
    blurred /= 13.0;
    fragColor = mix(sharp, blurred, clamp(_Fuzzy, 0.0, 1.0)) * v_color;
}
#endif
