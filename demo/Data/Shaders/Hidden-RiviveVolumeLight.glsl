#pragma fern shader "Hidden/RiviveVolumeLight"
#pragma fern passes 2
// Screen-space light shafts (Mitchell, "Volumetric Light Scattering as a Post-Process", GPU Gems 3, 2007):
// keep the bright sky texels near the light's screen position, then smear them towards the light in
// passes of growing step length (Kawase-style iterated radial blur, _offsets), which the main pass adds.
//   pass 0: texels brighter than _ColorThreshold and farther than _DepthThreshold (raw depth), weighted by
//           their distance to _ViewPortLightPos within _LightRadius, raised to _PowFactor
//   pass 1: 6 taps along the direction to the light, _offsets.xy apart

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
uniform sampler2D _CameraDepthTexture;
uniform vec4 _ColorThreshold;
uniform vec4 _ViewPortLightPos;
uniform float _LightRadius;
uniform float _PowFactor;
uniform float _DepthThreshold;
uniform vec4 _offsets;

#if defined(PASS_0)
void main() {
    vec3 c = texture(_MainTex, v_uv).rgb;
    float depth = texture(_CameraDepthTexture, v_uv).r;
    vec3 bright = clamp(c - _ColorThreshold.rgb, 0.0, 1.0) * step(_DepthThreshold, depth);
    float distance = length(_ViewPortLightPos.xy - v_uv);
    float falloff = pow(clamp(1.0 - distance / max(_LightRadius, 1e-4), 0.0, 1.0), _PowFactor);
    fragColor = vec4(bright * falloff, 1.0);
}
#else
void main() {
    vec2 toLight = (_ViewPortLightPos.xy - v_uv) * _offsets.xy;
    vec3 sum = vec3(0.0);
    vec2 uv = v_uv;
    for (int i = 0; i < 6; ++i) {
        sum += texture(_MainTex, uv).rgb;
        uv += toLight;
    }
    fragColor = vec4(sum / 6.0, 1.0);
}
#endif
#endif
