#pragma fern shader "Hidden/RiviveFinalPass"
#pragma fern passes 1
#pragma fern keywords FXAA_NORMAL
// Anti-aliasing: FXAA 3.11 (Lottes, NVIDIA 2011), the PC quality variant. FXAA_LOW runs the search of
// quality preset 10 (3 steps, ends at 8 texels), FXAA_NORMAL that of preset 20 (5 steps, ends at 8 texels)
// with a lower edge threshold. The input is the composed picture in display range; luma is computed in
// the shader (green-weighted, as FXAA's FXAA_GREEN_AS_LUMA 0 path with luma from rgb).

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

#if defined(FXAA_NORMAL)
#define FXAA_STEPS 5
const float kSteps[5] = float[5](1.0, 1.5, 2.0, 2.0, 4.0);
const float kEdgeThreshold = 0.125;
const float kEdgeThresholdMin = 0.0625;
#else
#define FXAA_STEPS 3
const float kSteps[3] = float[3](1.5, 3.0, 8.0);
const float kEdgeThreshold = 0.166;
const float kEdgeThresholdMin = 0.0833;
#endif
const float kSubpix = 0.75;

float lumaAt(vec2 uv) {
    return dot(textureLod(_MainTex, uv, 0.0).rgb, vec3(0.299, 0.587, 0.114));
}

void main() {
    vec2 rcp = _MainTex_TexelSize.xy;
    vec2 pos = v_uv;
    vec4 rgbM = textureLod(_MainTex, pos, 0.0);
    float lumaM = dot(rgbM.rgb, vec3(0.299, 0.587, 0.114));
    float lumaS = lumaAt(pos + vec2(0.0, -rcp.y));
    float lumaE = lumaAt(pos + vec2(rcp.x, 0.0));
    float lumaN = lumaAt(pos + vec2(0.0, rcp.y));
    float lumaW = lumaAt(pos + vec2(-rcp.x, 0.0));
    float rangeMax = max(max(lumaN, lumaW), max(lumaE, max(lumaS, lumaM)));
    float rangeMin = min(min(lumaN, lumaW), min(lumaE, min(lumaS, lumaM)));
    float range = rangeMax - rangeMin;
    if (range < max(kEdgeThresholdMin, rangeMax * kEdgeThreshold)) {
        fragColor = rgbM;
        return;
    }
    float lumaNW = lumaAt(pos + vec2(-rcp.x, rcp.y));
    float lumaSE = lumaAt(pos + vec2(rcp.x, -rcp.y));
    float lumaNE = lumaAt(pos + rcp);
    float lumaSW = lumaAt(pos - rcp);
    float lumaNS = lumaN + lumaS;
    float lumaWE = lumaW + lumaE;
    float subpixRcpRange = 1.0 / range;
    float subpixNSWE = lumaNS + lumaWE;
    float edgeHorz1 = -2.0 * lumaM + lumaNS;
    float edgeVert1 = -2.0 * lumaM + lumaWE;
    float lumaNESE = lumaNE + lumaSE;
    float lumaNWNE = lumaNW + lumaNE;
    float edgeHorz2 = -2.0 * lumaE + lumaNESE;
    float edgeVert2 = -2.0 * lumaN + lumaNWNE;
    float lumaNWSW = lumaNW + lumaSW;
    float lumaSWSE = lumaSW + lumaSE;
    float edgeHorz4 = abs(edgeHorz1) * 2.0 + abs(edgeHorz2);
    float edgeVert4 = abs(edgeVert1) * 2.0 + abs(edgeVert2);
    float edgeHorz3 = -2.0 * lumaW + lumaNWSW;
    float edgeVert3 = -2.0 * lumaS + lumaSWSE;
    float edgeHorz = abs(edgeHorz3) + edgeHorz4;
    float edgeVert = abs(edgeVert3) + edgeVert4;
    float subpixNWSWNESE = lumaNWSW + lumaNESE;
    float lengthSign = rcp.x;
    bool horzSpan = edgeHorz >= edgeVert;
    float subpixA = subpixNSWE * 2.0 + subpixNWSWNESE;
    if (!horzSpan) {
        lumaN = lumaW;
        lumaS = lumaE;
    } else {
        lengthSign = rcp.y;
    }
    float subpixB = (subpixA * (1.0 / 12.0)) - lumaM;
    float gradientN = lumaN - lumaM;
    float gradientS = lumaS - lumaM;
    float lumaNN = lumaN + lumaM;
    float lumaSS = lumaS + lumaM;
    bool pairN = abs(gradientN) >= abs(gradientS);
    float gradient = max(abs(gradientN), abs(gradientS));
    if (pairN) lengthSign = -lengthSign;
    float subpixC = clamp(abs(subpixB) * subpixRcpRange, 0.0, 1.0);
    vec2 posB = pos;
    vec2 offNP = horzSpan ? vec2(rcp.x, 0.0) : vec2(0.0, rcp.y);
    if (!horzSpan) posB.x += lengthSign * 0.5;
    else posB.y += lengthSign * 0.5;
    vec2 posN = posB - offNP * kSteps[0];
    vec2 posP = posB + offNP * kSteps[0];
    float subpixD = -2.0 * subpixC + 3.0;
    float lumaEndN = lumaAt(posN);
    float subpixE = subpixC * subpixC;
    float lumaEndP = lumaAt(posP);
    if (!pairN) lumaNN = lumaSS;
    float gradientScaled = gradient * 0.25;
    float lumaMM = lumaM - lumaNN * 0.5;
    float subpixF = subpixD * subpixE;
    bool lumaMLTZero = lumaMM < 0.0;
    lumaEndN -= lumaNN * 0.5;
    lumaEndP -= lumaNN * 0.5;
    bool doneN = abs(lumaEndN) >= gradientScaled;
    bool doneP = abs(lumaEndP) >= gradientScaled;
    for (int i = 1; i < FXAA_STEPS; ++i) {
        if (doneN && doneP) break;
        if (!doneN) {
            posN -= offNP * kSteps[i];
            lumaEndN = lumaAt(posN) - lumaNN * 0.5;
            doneN = abs(lumaEndN) >= gradientScaled;
        }
        if (!doneP) {
            posP += offNP * kSteps[i];
            lumaEndP = lumaAt(posP) - lumaNN * 0.5;
            doneP = abs(lumaEndP) >= gradientScaled;
        }
    }
    float dstN = horzSpan ? pos.x - posN.x : pos.y - posN.y;
    float dstP = horzSpan ? posP.x - pos.x : posP.y - pos.y;
    bool goodSpanN = (lumaEndN < 0.0) != lumaMLTZero;
    float spanLength = dstP + dstN;
    bool goodSpanP = (lumaEndP < 0.0) != lumaMLTZero;
    float spanLengthRcp = 1.0 / spanLength;
    bool directionN = dstN < dstP;
    float dst = min(dstN, dstP);
    bool goodSpan = directionN ? goodSpanN : goodSpanP;
    float subpixG = subpixF * subpixF;
    float pixelOffset = (dst * -spanLengthRcp) + 0.5;
    float subpixH = subpixG * kSubpix;
    float pixelOffsetGood = goodSpan ? pixelOffset : 0.0;
    float pixelOffsetSubpix = max(pixelOffsetGood, subpixH);
    vec2 finalPos = pos;
    if (!horzSpan) finalPos.x += pixelOffsetSubpix * lengthSign;
    else finalPos.y += pixelOffsetSubpix * lengthSign;
    fragColor = vec4(textureLod(_MainTex, finalPos, 0.0).rgb, rgbM.a);
}
#endif
