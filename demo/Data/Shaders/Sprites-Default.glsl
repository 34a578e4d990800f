// Sprite renderers and particles: the texture times the vertex colour, blended over what is behind.
#pragma fern shader "Sprites/Default"
#pragma fern property _MainTex texture
#pragma fern property _Color color 1 1 1 1

#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 fern_MatrixVP;
out vec2 v_uv;
out vec4 v_color;
void main() {
    gl_Position = fern_MatrixVP * vec4(a_position, 1.0);
    v_uv = a_uv;
    v_color = a_color;
}
#endif

#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, v_uv) * v_color * _Color;
}
#endif
