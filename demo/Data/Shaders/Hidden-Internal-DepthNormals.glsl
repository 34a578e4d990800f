// The camera's depth-normals texture, made by the gl device from the depth the camera drew when the camera
// asks for it (Camera.depthTextureMode with DepthNormals): the view normal from the screen-space derivatives
// of the reconstructed view position, stereographically encoded in rg with its z turned towards the viewer
// (the encoding is singular only for normals facing away, which are never drawn), and the linear 0..1 depth
// in ba as two 8-bit halves (ba = fract(d * (1, 255)), read back as dot(ba, (1, 1/255))).
// View positions are those the image effects reconstruct: xy = (uv * _UVToView.xy + _UVToView.zw) * z, with
// z the eye distance, so normals and positions of the effects agree.
#pragma fern shader "Hidden/Internal-DepthNormals"
#pragma fern property _UVToView vector 1 1 0 0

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
uniform sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _ProjectionParams;
uniform vec4 _UVToView;

void main() {
    float raw = texture(_CameraDepthTexture, v_uv).r;
    float z = 1.0 / (_ZBufferParams.z * raw + _ZBufferParams.w);
    vec3 p = vec3((v_uv * _UVToView.xy + _UVToView.zw) * z, z);
    vec3 n = normalize(cross(dFdy(p), dFdx(p)));
    // Outward: towards the eye at the origin.
    if (dot(n, p) > 0.0) n = -n;
    vec2 enc = vec2(n.x, n.y) / (1.0 - n.z) / 1.7777 * 0.5 + 0.5;
    float d = raw >= 1.0 ? 1.0 : clamp(z * _ProjectionParams.w, 0.0, 1.0);
    vec2 depth = fract(d * vec2(1.0, 255.0));
    depth.x -= depth.y / 255.0;
    if (d >= 1.0) depth = vec2(1.0, 0.0);
    fragColor = vec4(enc, depth);
}
#endif
