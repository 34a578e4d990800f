// Canvas texts: the glyph atlas holds coverage in its red channel; texture coordinates arrive in atlas
// pixels, since the atlas may grow between building a text and drawing it.
#pragma fern shader "UI/DefaultFont"
#pragma fern property _MainTex texture
#pragma fern property _Color color 1 1 1 1

#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 fern_MatrixVP;
uniform sampler2D _MainTex;
out vec2 v_uv;
out vec4 v_color;
void main() {
    gl_Position = fern_MatrixVP * vec4(a_position, 1.0);
    v_uv = a_uv / vec2(textureSize(_MainTex, 0));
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
    fragColor = vec4(v_color.rgb, v_color.a * texture(_MainTex, v_uv).r) * _Color;
}
#endif
