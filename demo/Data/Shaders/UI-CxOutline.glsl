#pragma fern shader "UI/CxOutline"
#pragma fern passes 1
// Outline of UI text and sprites drawn in one pass from the vertices CxOutline rebuilds: each triangle was
// grown by the outline width, the incoming texture rectangle sits in the second and third texture
// coordinates, the outline colour in the fourth (r, g) and the tangent (b, a), the width in normal.z. The
// fragment takes the glyph's own alpha inside the rectangle and, around it, the largest alpha of 12 taps
// on a circle of the width (a dilation, the usual signed-distance-free outline of bitmap fonts), drawing
// the outline colour under the glyph.

#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_texcoord0;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_texcoord1;
layout(location = 4) in vec2 a_texcoord2;
layout(location = 5) in vec2 a_texcoord3;
layout(location = 6) in vec3 a_normal;
layout(location = 7) in vec4 a_tangent;
uniform mat4 fern_MatrixVP;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_rect;
out vec4 v_outline;
out float v_width;
void main() {
    v_uv = a_texcoord0;
    v_color = a_color;
    v_rect = vec4(a_texcoord1, a_texcoord2);
    v_outline = vec4(a_texcoord3, a_tangent.zw);
    v_width = a_normal.z;
    gl_Position = fern_MatrixVP * vec4(a_position, 1.0);
}
#endif

#ifdef FRAGMENT
in vec2 v_uv;
in vec4 v_color;
in vec4 v_rect;
in vec4 v_outline;
in float v_width;
layout(location = 0) out vec4 fragColor;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;

float alphaInRect(vec2 uv) {
    vec2 inside = step(v_rect.xy, uv) * step(uv, v_rect.zw);
    return texture(_MainTex, uv).a * inside.x * inside.y;
}

void main() {
    vec4 glyph = texture(_MainTex, v_uv) * v_color;
    glyph.a *= alphaInRect(v_uv) > 0.0 ? 1.0 : 0.0;
    float dilated = 0.0;
    for (int i = 0; i < 12; ++i) {
        float a = 6.2831853 * float(i) / 12.0;
        dilated = max(dilated, alphaInRect(v_uv + vec2(cos(a), sin(a)) * v_width * _MainTex_TexelSize.xy));
    }
    vec4 outline = vec4(v_outline.rgb, v_outline.a * dilated * v_color.a);
    fragColor = vec4(mix(outline.rgb, glyph.rgb, glyph.a), max(glyph.a, outline.a));
}
#endif
