#pragma fern shader "Hidden/RiviveHBAO"
#pragma fern passes 8
// Horizon-based ambient occlusion (Bavoil, Sainz and Dimitrov, "Image-Space Horizon-Based Ambient
// Occlusion", SIGGRAPH 2008), as in NVIDIA's HBAO: for a few directions rotated per pixel by the 4 x 4
// noise texture, march towards the radius in screen space, keep the highest horizon angle above the
// tangent plane (biased by _AngleBias) and accumulate its sine with a distance falloff; blur with a
// depth-aware (bilateral) filter; compose onto the picture.
//   passes 0..3 OcclusionLowest .. OcclusionHigh: 3/4/6/8 directions, 3/4/4/6 steps each
//   passes 4, 5 BlurX, BlurY: 7-tap bilateral blur of the occlusion
//   pass 6 Final: the picture darkened towards _BaseColor by the occlusion (_HBAOTex)
//   pass 7 Debug: the occlusion alone
// View positions come from the depth-normals texture: view z = linear depth * far, xy from the uv through
// _UVToView = (2 t W / H, -2 t, -t W / H, t).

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
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _ProjectionParams;
uniform sampler2D _NoiseTex;
uniform sampler2D _HBAOTex;
uniform vec4 _UVToView;
uniform float _Radius;
uniform float _MaxDistance;
uniform float _NegInvRadius2;
uniform float _AngleBias;
uniform float _AOmultiplier;
uniform float _Intensity;
uniform vec4 _BaseColor;

const float PI = 3.14159265;

float linearDepth(vec2 uv) {
    vec2 enc = texture(_CameraDepthNormalsTexture, uv).ba;
    return dot(enc, vec2(1.0, 1.0 / 255.0)) * _ProjectionParams.z;
}

vec3 viewPos(vec2 uv) {
    float z = linearDepth(uv);
    return vec3((uv * _UVToView.xy + _UVToView.zw) * z, z);
}

vec3 viewNormal(vec2 uv) {
    // Stereographic encoding of the view normal in rg, its z turned towards the viewer; viewPos has z away
    // from the viewer, so z turns back.
    vec2 enc = texture(_CameraDepthNormalsTexture, uv).rg * 3.5554 - 1.7777;
    float g = 2.0 / (1.0 + dot(enc, enc));
    return vec3(g * enc, 1.0 - g);
}

#if (defined(PASS_0) || defined(PASS_1) || defined(PASS_2) || defined(PASS_3))
#if defined(PASS_0)
#define DIRECTIONS 3
#define STEPS 3
#elif defined(PASS_1)
#define DIRECTIONS 4
#define STEPS 4
#elif defined(PASS_2)
#define DIRECTIONS 6
#define STEPS 4
#else
#define DIRECTIONS 8
#define STEPS 6
#endif

void main() {
    vec3 p = viewPos(v_uv);
    if (p.z > _MaxDistance) {
        fragColor = vec4(1.0);
        return;
    }
    vec3 n = viewNormal(v_uv);
    vec3 rnd = texture(_NoiseTex, v_uv * _MainTex_TexelSize.zw / 4.0).rgb;
    float radiusPixels = _Radius / p.z;
    float stepSize = max(1.0, radiusPixels / float(STEPS + 1));
    float ao = 0.0;
    for (int d = 0; d < DIRECTIONS; ++d) {
        float angle = 2.0 * PI / float(DIRECTIONS) * float(d);
        vec2 dir = vec2(cos(angle) * rnd.x - sin(angle) * rnd.y, sin(angle) * rnd.x + cos(angle) * rnd.y);
        float rayPixels = rnd.z * stepSize + 1.0;
        for (int s = 0; s < STEPS; ++s) {
            vec2 uv = v_uv + round(rayPixels * dir) * _MainTex_TexelSize.xy;
            vec3 v = viewPos(uv) - p;
            float vv = dot(v, v);
            float nv = dot(n, v) * inversesqrt(max(vv, 1e-6));
            ao += clamp(nv - _AngleBias, 0.0, 1.0) * clamp(vv * _NegInvRadius2 + 1.0, 0.0, 1.0);
            rayPixels += stepSize;
        }
    }
    ao *= _AOmultiplier / float(DIRECTIONS * STEPS);
    fragColor = vec4(clamp(1.0 - ao * _Intensity, 0.0, 1.0));
}
#elif defined(PASS_4) || defined(PASS_5)
void main() {
#if defined(PASS_4)
    vec2 axis = vec2(_MainTex_TexelSize.x, 0.0);
#else
    vec2 axis = vec2(0.0, _MainTex_TexelSize.y);
#endif
    float z0 = linearDepth(v_uv);
    float sum = 0.0, weights = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec2 uv = v_uv + axis * float(i);
        float dz = (linearDepth(uv) - z0) / max(z0, 1e-3);
        float w = exp(-float(i * i) / 8.0) * exp(-dz * dz * 400.0);
        sum += texture(_MainTex, uv).r * w;
        weights += w;
    }
    fragColor = vec4(sum / weights);
}
#elif defined(PASS_6)
void main() {
    vec4 c = texture(_MainTex, v_uv);
    float ao = texture(_HBAOTex, v_uv).r;
    fragColor = vec4(mix(_BaseColor.rgb, c.rgb, ao), c.a);
}
#else
void main() {
    fragColor = vec4(vec3(texture(_HBAOTex, v_uv).r), 1.0);
}
#endif
#endif
