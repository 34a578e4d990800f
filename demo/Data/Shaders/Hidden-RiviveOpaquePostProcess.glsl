#pragma fern shader "Hidden/RiviveOpaquePostProcess"
#pragma fern passes 1
#pragma fern keywords COLORLOOKUP_ON TONEMAPPING_ACES TONEMAPPING_FILMIC
// Tone mapping and the colour lookup applied after opaque geometry, before transparent geometry, so
// particles and UI effects drawn later keep their authored colours. Same curves as the main pass: ACES
// fitted by Narkowicz (2015), Hable's filmic curve (GDC 2010), the 1024 x 32 lookup strip.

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
uniform float _AdaptedLum;
uniform sampler2D _LutTex;
uniform vec4 _LutParams;

vec3 acesFitted(vec3 x) {
    x *= _AdaptedLum;
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

vec3 hable(vec3 x) {
    const float A = 0.15, B = 0.50, C = 0.10, D = 0.20, E = 0.02, F = 0.30;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}

vec3 lookup(vec3 c) {
    vec3 s = clamp(c, 0.0, 1.0) * _LutParams.z;
    float slice = floor(s.b);
    float t = s.b - slice;
    vec2 uv = vec2(s.r * _LutParams.x + 0.5 * _LutParams.x + slice * _LutParams.y, s.g * _LutParams.y + 0.5 * _LutParams.y);
    return mix(c, mix(texture(_LutTex, uv).rgb, texture(_LutTex, uv + vec2(_LutParams.y, 0.0)).rgb, t), _LutParams.w);
}

void main() {
    vec4 source = texture(_MainTex, v_uv);
    vec3 color = source.rgb;
#if defined(TONEMAPPING_ACES)
    color = acesFitted(color);
#elif defined(TONEMAPPING_FILMIC)
    color = clamp(hable(color * 2.0) / hable(vec3(11.2)), 0.0, 1.0);
#endif
#ifdef COLORLOOKUP_ON
    color = lookup(color);
#endif
    fragColor = vec4(color, source.a);
}
#endif
