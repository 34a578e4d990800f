#pragma fern shader "Hidden/Quarrow/PostProcess_AirDistortionExpand"
#pragma fern passes 1
// Air distortion (heat haze): the distortion camera's image carries the emitters' strength in its red and
// green channels; the scrolling noise texture turns it into a screen-space offset (a normal-map style
// refraction, as in "GPU Gems 2", chapter 19, Sousa, "Generic Refraction Simulation"), and the picture is
// read at the displaced position.
//   _DistortionParam = (density / width, density / height, 0, 0) in uv per unit of strength
//   _DistortionUVParam = (tile x, tile y, speed, 0)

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
uniform sampler2D _NoiseTex;
uniform vec4 _DistortionParam;
uniform vec4 _DistortionUVParam;
uniform vec4 _Time;

void main() {
    vec4 strength = texture(_MainTex, v_uv);
    vec2 noiseUv = v_uv * _DistortionUVParam.xy + vec2(0.0, _Time.y * _DistortionUVParam.z);
    vec2 n = texture(_NoiseTex, noiseUv).rg * 2.0 - 1.0;
    vec2 offset = n * strength.rg * _DistortionParam.xy;
    fragColor = vec4(offset * 0.5 + 0.5, strength.b, max(strength.r, strength.g));
}
#endif
