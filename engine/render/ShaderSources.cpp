#include "engine/render/ShaderSources.h"

namespace engine::shaders {

namespace {
// Shared by the mesh programs. The vector to the eye is linear in the world
// position, so interpolated it is exact: the fragments only normalise it.
#define FLUME_MESH_VERTEX                                   \
  "in vec3 aPosition;\n"                                    \
  "in vec3 aNormal;\n"                                      \
  "in vec2 aUv;\n"                                          \
  "in mat4 aModel;\n"        /* per instance */             \
  "in mat3 aNormalMatrix;\n" /* per instance */             \
  "uniform mat4 uViewProj;\n"                               \
  "uniform vec3 uCameraPos;\n"                              \
  "out vec3 vWorld;\n"                                      \
  "out vec3 vToEye;\n"                                      \
  "out vec3 vNormal;\n"                                     \
  "out vec2 vUv;\n"                                         \
  "void main() {\n"                                         \
  "  vec4 world = aModel * vec4(aPosition, 1.0);\n"         \
  "  vWorld = world.xyz;\n"                                 \
  "  vToEye = uCameraPos - world.xyz;\n"                    \
  "  vNormal = aNormalMatrix * aNormal;\n"                  \
  "  vUv = aUv;\n"                                          \
  "  gl_Position = uViewProj * world;\n"                    \
  "}\n"

// The fog by the distance to the eye, which every fragment that fogs already
// has from its inverse distance to the eye (see FLUME_EYE). The renderer hands over
// the fog's range as a scale and an offset, so a fragment pays one multiply-add.
#define FLUME_FOG                                                              \
  "uniform vec3 uFogColor;\n"                                                  \
  "uniform vec3 uFogParams;\n" /* 1 / (end - start), -start / (end - start), on (0 or 1) */ \
  "#ifdef FLUME_NO_FOG\n"                                                      \
  "vec3 ApplyFog(vec3 c, float eyeDistance) { return c; }\n"                   \
  "#else\n"                                                                    \
  "vec3 ApplyFog(vec3 c, float eyeDistance) {\n"                               \
  "  float f = clamp(eyeDistance * uFogParams.x + uFogParams.y, 0.0, 1.0);\n"  \
  "  return mix(c, uFogColor, f * uFogParams.z);\n"                            \
  "}\n"                                                                        \
  "#endif\n"
// The fog-free variant (kNoFogDefine) is for scenes without fog: no distance per pixel.
// The unit vector to the eye and the distance to it, from one inverse square root.
#define FLUME_EYE                                                  \
  "  float invEye = inversesqrt(dot(vToEye, vToEye));\n"           \
  "  vec3 toEye = vToEye * invEye;\n"                              \
  "  float eyeDistance = dot(vToEye, toEye);\n"
// Highlights and grazing terms by repeated squaring, and the ripples' sines
// from a refined parabola (within 0.0011 of sin): a software rasteriser
// evaluates pow() as a logarithm and an exponential, and sin() as a long
// polynomial after a range reduction, for every pixel.
#define FLUME_FAST_MATH                                                       \
  "float Pow3(float x) { return x * x * x; }\n"                               \
  "float Pow4(float x) { float x2 = x * x; return x2 * x2; }\n"               \
  "float Pow40(float x) { float x2 = x * x; float p = x2 * x2 * x; p *= p; p *= p; return p * p; }\n" \
  "float Sine(float x) {\n"                                                   \
  "  float t = fract(x * 0.15915494 + 0.5) * 2.0 - 1.0;\n" /* x wrapped to [-pi, pi), over pi */ \
  "  float y = 4.0 * t * (1.0 - abs(t));\n"                                  \
  "  return y + 0.225 * (y * abs(y) - y);\n"                                 \
  "}\n"
// The material's colour, times its texture only in the textured variant (kTexturedDefine):
// a software rasteriser pays for every texel fetched, even of a 1x1 white texture.
#define FLUME_ALBEDO(name)                                  \
  "#ifdef FLUME_TEXTURED\n"                                 \
  "  vec4 " name " = uColor * texture(uTexture, vUv);\n"    \
  "#else\n"                                                 \
  "  vec4 " name " = uColor;\n"                             \
  "#endif\n"

// The cosines the lit surfaces shade with, between the unit normal n, the unit
// vectors to the light l and to the eye v, and their unit half vector h, taken
// from the interpolated vectors with one inverse square root each instead of
// normalising them: n.h = (n.l + n.v) / |l + v| and |l + v|^2 = 2 + 2 l.v.
// (The guard keeps h finite when the light shines straight at the eye.)
#define FLUME_LIT_COSINES                                                          \
  "  float invEye = inversesqrt(dot(vToEye, vToEye));\n"                          \
  "  float eyeDistance = dot(vToEye, vToEye) * invEye;\n"                         \
  "  float invNormal = inversesqrt(dot(vNormal, vNormal));\n"                     \
  "  vec3 toLight = -uLightDir;\n"                                                \
  "  float nl = dot(vNormal, toLight) * invNormal;\n"                             \
  "  float nv = dot(vNormal, vToEye) * (invNormal * invEye);\n"                   \
  "  float lv = dot(toLight, vToEye) * invEye;\n"                                 \
  "  float nh = (nl + nv) * inversesqrt(max(2.0 + 2.0 * lv, 1e-4));\n"
// The lighting of kLit around an albedo that a pattern has already chosen.
#define FLUME_LIT_SHADE                                                                          \
  FLUME_LIT_COSINES                                                                              \
  "  float diffuse = max(nl, 0.0);\n"                                                            \
  "  vec3 ambient = mix(uAmbientGround, uAmbientSky, vNormal.y * invNormal * 0.5 + 0.5);\n"      \
  "  float spec = Pow40(max(nh, 0.0)) * 0.35;\n"                                                  \
  "  vec3 c = albedo * (ambient + uLightColor * diffuse) + (spec * diffuse) * uLightColor;\n"
#define FLUME_LIT_UNIFORMS        \
  "in vec3 vWorld;\n"             \
  "in vec3 vToEye;\n"             \
  "in vec3 vNormal;\n"            \
  "in vec2 vUv;\n"                \
  "uniform vec4 uColor;\n"        \
  "uniform float uTime;\n"        \
  "uniform vec3 uLightDir;\n"     \
  "uniform vec3 uLightColor;\n"   \
  "uniform vec3 uAmbientSky;\n"   \
  "uniform vec3 uAmbientGround;\n" FLUME_FOG FLUME_FAST_MATH
}  // namespace

const char* const kTexturedDefine = "#define FLUME_TEXTURED\n";
const char* const kNoFogDefine = "#define FLUME_NO_FOG\n";

const Source kLit = {"lit", FLUME_MESH_VERTEX,
                     "in vec3 vToEye;\n"
                     "in vec3 vNormal;\n"
                     "in vec2 vUv;\n"
                     "uniform vec4 uColor;\n"
                     "uniform sampler2D uTexture;\n"
                     "uniform vec3 uLightDir;\n"  // direction the light travels
                     "uniform vec3 uLightColor;\n"
                     "uniform vec3 uAmbientSky;\n"
                     "uniform vec3 uAmbientGround;\n" FLUME_FOG FLUME_FAST_MATH
                     "out vec4 fragColor;\n"
                     "void main() {\n"
                     FLUME_ALBEDO("albedo")
                     FLUME_LIT_COSINES
                     "  float diffuse = max(nl, 0.0);\n"
                     "  vec3 ambient = mix(uAmbientGround, uAmbientSky, vNormal.y * invNormal * 0.5 + 0.5);\n"
                     "  float spec = Pow40(max(nh, 0.0)) * 0.35;\n"
                     "  float rim = Pow3(1.0 - max(nv, 0.0)) * 0.2;\n"
                     "  vec3 c = albedo.rgb * (ambient + uLightColor * diffuse) + (spec * diffuse) * uLightColor"
                     " + rim * uAmbientSky;\n"
                     "  fragColor = vec4(ApplyFog(c, eyeDistance), albedo.a);\n"
                     "}\n"};

const Source kUnlit = {"unlit", FLUME_MESH_VERTEX,
                       "in vec3 vToEye;\n"
                       "in vec3 vNormal;\n"
                       "in vec2 vUv;\n"
                       "uniform vec4 uColor;\n"
                       "uniform sampler2D uTexture;\n" FLUME_FOG
                       "out vec4 fragColor;\n"
                       "void main() {\n"
                       FLUME_ALBEDO("c")
                       "  fragColor = vec4(ApplyFog(c.rgb, length(vToEye)), c.a);\n"
                       "}\n"};

// The open water: waves in the vertices, caustic lines, a glint and the sky at grazing angles.
#define FLUME_WATER_VERTEX \
"in vec3 aPosition;\n" \
                       "in vec3 aNormal;\n" \
                       "in vec2 aUv;\n" \
                       "in mat4 aModel;\n" \
                       "uniform mat4 uViewProj;\n" \
                       "uniform float uTime;\n" \
                       "uniform vec3 uCameraPos;\n" \
                       "out vec3 vWorld;\n" \
                       "out vec3 vToEye;\n" \
                       "out vec3 vNormal;\n" \
                       "out vec2 vUv;\n" \
                       "void main() {\n" \
                       "  vec4 world = aModel * vec4(aPosition, 1.0);\n" \
                       "  float a = world.x * 0.9 + uTime * 1.6, b = world.z * 0.7 - uTime * 1.1;\n" \
                       "  world.y += 0.05 * sin(a) + 0.04 * sin(b);\n" \
                       "  vWorld = world.xyz;\n" \
                       "  vToEye = uCameraPos - world.xyz;\n" \
                       "  vNormal = normalize(vec3(-0.045 * cos(a), 1.0, -0.028 * cos(b)));\n" \
                       "  vUv = aUv;\n" \
                       "  gl_Position = uViewProj * world;\n" \
                       "}\n"
#define FLUME_WATER_HEAD \
"in vec3 vWorld;\n" \
                       "in vec3 vToEye;\n" \
                       "in vec3 vNormal;\n" \
                       "in vec2 vUv;\n" \
                       "uniform vec4 uColor;\n" \
                       "uniform sampler2D uTexture;\n" \
                       "uniform float uTime;\n" \
                       "uniform vec3 uLightDir;\n" \
                       "uniform vec3 uLightColor;\n" \
                       "uniform vec3 uAmbientSky;\n" \
                       "uniform vec4 uFoamBox[16];\n"  /* what stands in the water: centre x, z, half size x, z */ \
                       "uniform vec4 uFoamSpan[16];\n" /* its corner radius, lowest and highest y */ \
                       "uniform int uFoamCount;\n"     /* 0 when the camera asks for no depth effects */ \
                       FLUME_FOG FLUME_FAST_MATH \
                       "out vec4 fragColor;\n" \
                       "void main() {\n" \
                       "  vec2 p = vWorld.xz;\n" \
                       /* two drifting interference patterns make the bright caustic lines */ \
                       "  float w1 = Sine(p.x * 1.7 + Sine(p.y * 1.3 + uTime) + uTime * 0.8);\n" \
                       "  float w2 = Sine(p.y * 1.9 + Sine(p.x * 1.1 - uTime * 0.7) - uTime * 0.6);\n" \
                       "  float lines = smoothstep(0.75, 1.0, 1.0 - abs(w1 + w2) * 0.5);\n" \
                       FLUME_LIT_COSINES \
                       "  float fresnel = Pow4(1.0 - max(nv, 0.0));\n" \
                       "  float spec = Pow40(max(nh, 0.0));\n" \
                       "  spec *= spec;\n" \
                       FLUME_ALBEDO("base") \
                       "  vec3 c = base.rgb * (0.75 + 0.35 * max(nl, 0.0));\n" \
                       "  c = mix(c, uAmbientSky, fresnel * 0.6) + lines * 0.22 + spec * uLightColor * 0.8;\n" \
                       /* where something stands in the water, the water around it foams: a */ \
                       /* bright band at the contact line that the caustics break up (the gap is */ \
                       /* the distance to the nearest footprint the renderer handed over) */
#define FLUME_WATER_FOAM \
                       "  if (uFoamCount > 0) {\n" \
                       "    float gap = 1e3;\n" \
                       "    for (int i = 0; i < uFoamCount; ++i) {\n" \
                       "      vec4 b = uFoamBox[i], s = uFoamSpan[i];\n" \
                       "      vec2 q = abs(p - b.xy) - b.zw + s.x;\n" \
                       "      float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - s.x;\n" \
                       "      if (vWorld.y > s.y - 0.15 && vWorld.y < s.z + 0.15) gap = min(gap, max(d, 0.0));\n" \
                       "    }\n" \
                       "    float edge = 1.0 - smoothstep(0.0, 0.4, gap);\n" \
                       "    float foam = edge * edge * (0.55 + 0.45 * lines) + (1.0 - smoothstep(0.0, 0.1, gap)) * 0.5;\n" \
                       "    c = mix(c, max(c, vec3(0.94, 0.99, 1.0)), clamp(foam, 0.0, 0.95));\n" \
                       "  }\n"
#define FLUME_WATER_TAIL \
                       "  fragColor = vec4(ApplyFog(c, eyeDistance), clamp(base.a + fresnel * 0.3, 0.0, 1.0));\n" \
                       "}\n"
const Source kWater = {"water", FLUME_WATER_VERTEX, FLUME_WATER_HEAD FLUME_WATER_FOAM FLUME_WATER_TAIL};

// Open water round the slide, where it fills the edges of the view: the pool's
// colour and drifting bright lines at a fraction of its cost (two sines, no
// waves in the vertices, no look at the scene's depth), the sky at grazing angles.
const Source kSea = {"sea", FLUME_MESH_VERTEX,
                     "in vec3 vWorld;\n"
                     "in vec3 vToEye;\n"
                     "in vec3 vNormal;\n"
                     "in vec2 vUv;\n"
                     "uniform vec4 uColor;\n"
                     "uniform float uTime;\n"
                     "uniform vec3 uLightColor;\n"
                     "uniform vec3 uAmbientSky;\n" FLUME_FOG FLUME_FAST_MATH
                     "out vec4 fragColor;\n"
                     "void main() {\n"
                     "  vec2 p = vWorld.xz;\n"
                     "  float w = Sine(p.x * 1.3 + p.y * 0.4 + uTime * 0.8) + Sine(p.y * 1.5 - p.x * 0.5 - uTime * 0.6);\n"
                     "  float lines = smoothstep(0.8, 1.0, 1.0 - abs(w) * 0.5);\n"
                     FLUME_EYE
                     "  float grazing = 1.0 - max(toEye.y, 0.0);\n"
                     "  vec3 c = uColor.rgb * 0.92 + lines * 0.2 * uLightColor;\n"
                     "  c = mix(c, uAmbientSky, grazing * grazing * 0.45);\n"
                     "  fragColor = vec4(ApplyFog(c, eyeDistance), 1.0);\n"
                     "}\n"};

// Water running down a channel: ripple bands that travel along +z with the
// time, bent across the channel so they never read as stripes, a glint where
// they crest and the sky's colour at grazing angles. Opaque and cheap: one sine
// pair per fragment, no waves in the vertices and no look at the scene's depth.
const Source kStream = {"stream", FLUME_MESH_VERTEX,
                        "in vec3 vWorld;\n"
                        "in vec3 vToEye;\n"
                        "in vec3 vNormal;\n"
                        "in vec2 vUv;\n"
                        "uniform vec4 uColor;\n"
                        "uniform sampler2D uTexture;\n"
                        "uniform float uTime;\n"
                        "uniform vec3 uLightDir;\n"
                        "uniform vec3 uLightColor;\n"
                        "uniform vec3 uAmbientSky;\n" FLUME_FOG FLUME_FAST_MATH
                        "out vec4 fragColor;\n"
                        "void main() {\n"
                        "  vec2 p = vWorld.xz;\n"
                        "  float flow = p.y * 1.3 - uTime * 7.0;\n"  // ripples run downhill faster than the racers
                        "  float r = Sine(flow + Sine(p.x * 2.6 + p.y * 0.35) * 1.4) + 0.6 * Sine(flow * 0.47 - p.x * 1.9 + 1.3);\n"
                        "  float crest = smoothstep(0.9, 1.5, r);\n"
                        "  float invEye = inversesqrt(dot(vToEye, vToEye));\n"
                        "  float eyeDistance = dot(vToEye, vToEye) * invEye;\n"
                        "  float invNormal = inversesqrt(dot(vNormal, vNormal));\n"
                        "  float fresnel = Pow3(1.0 - max(dot(vNormal, vToEye) * (invNormal * invEye), 0.0));\n"
                        FLUME_ALBEDO("base")
                        "  vec3 c = base.rgb * (0.8 + 0.25 * max(-dot(vNormal, uLightDir) * invNormal, 0.0) + 0.08 * r);\n"
                        "  c = mix(c, uAmbientSky, fresnel * 0.5) + crest * 0.35 * uLightColor;\n"
                        "  fragColor = vec4(ApplyFog(c, eyeDistance), 1.0);\n"
                        "}\n"};

// The slide's markings: a ramp's deck (look 0) and a floating scoring pad (look 1)
// share one program, told apart by uLook, so the driver keeps one compiled
// program for the two instead of one each. Every pixel works out both patterns
// and keeps its own: a software rasteriser runs both sides of a branch anyway,
// and the patterns cost little beside the lighting they share. (The boost
// strip keeps its own program: unlit, it would pay for the lighting too.)

// A ramp's deck: bands across the slope every metre and a half, white edges
// along its sides (u runs across the riding surface), the sides a shade deeper.
#define FLUME_DECK_ALBEDO                                                                       \
  "vec3 DeckAlbedo() {\n"                                                                       \
  "  vec3 base = uColor.rgb;\n"                                                                 \
  "  float top = step(0.3, vNormal.y);\n"                                                       \
  "  float f = fract(vWorld.z / 1.5);\n"                                                        \
  "  float w = fwidth(vWorld.z / 1.5) + 0.02;\n"                                                \
  "  float band = smoothstep(0.5 - w, 0.5 + w, f) * (1.0 - smoothstep(1.0 - w, 1.0, f));\n"     \
  "  float edge = 1.0 - smoothstep(0.05, 0.08, min(vUv.x, 1.0 - vUv.x));\n"                     \
  "  vec3 albedo = mix(base * 0.72, mix(base, vec3(1.0), band * 0.85), top);\n"                 \
  "  return mix(albedo, vec3(1.0), edge * top);\n"                                              \
  "}\n"
// A floating scoring tile: its colour, a white rim round the top (v runs
// along the tile, u across), a soft sheen of the pool's light moving over it.
#define FLUME_PAD_ALBEDO                                                                        \
  "vec3 PadAlbedo() {\n"                                                                        \
  "  vec3 base = uColor.rgb;\n"                                                                 \
  "  float top = step(0.5, vNormal.y);\n"                                                       \
  "  float rimX = 1.0 - smoothstep(0.012, 0.02, min(vUv.x, 1.0 - vUv.x));\n"                    \
  "  float rimZ = 1.0 - smoothstep(0.5, 1.0, min(vUv.y, 1.0 - vUv.y) / max(fwidth(vUv.y) * 6.0, 0.001));\n" \
  "  float sheen = 0.5 + 0.5 * Sine(vWorld.x * 0.8 + vWorld.z * 1.3 + uTime * 1.5);\n"          \
  "  vec3 albedo = base * (0.92 + 0.12 * sheen);\n"                                             \
  "  albedo = mix(albedo, vec3(1.0), max(rimX, rimZ * 0.7) * top);\n"                           \
  "  return mix(base * 0.75, albedo, top);\n"                                                   \
  "}\n"
const Source kMarkings = {"markings", FLUME_MESH_VERTEX,
                          FLUME_LIT_UNIFORMS
                          "uniform float uLook;\n"  // 0 deck, 1 pad
                          FLUME_DECK_ALBEDO FLUME_PAD_ALBEDO
                          "out vec4 fragColor;\n"
                          "void main() {\n"
                          "  vec3 deck = DeckAlbedo();\n"  // both, outside the choice: they take derivatives
                          "  vec3 pad = PadAlbedo();\n"
                          "  vec3 albedo = uLook < 0.5 ? deck : pad;\n"
                          FLUME_LIT_SHADE
                          "  fragColor = vec4(ApplyFog(c, eyeDistance), 1.0);\n"
                          "}\n"};

// A boost strip laid on the stream: chevrons pointing downhill that run with
// the water, bright hot cores, a glowing rim and a pulse, so a landing spot
// reads from far off. Lit by nothing: it glows in every setting. Strips lie
// on the slide's centre line, so the world x is the across coordinate.
const Source kBoost = {"boost", FLUME_MESH_VERTEX,
                       "in vec3 vWorld;\n"
                       "in vec3 vToEye;\n"
                       "in vec3 vNormal;\n"
                       "in vec2 vUv;\n"
                       "uniform vec4 uColor;\n"
                       "uniform float uTime;\n" FLUME_FOG FLUME_FAST_MATH
                       "out vec4 fragColor;\n"
                       "void main() {\n"
                       "  float across = abs(vWorld.x) / 0.75;\n"  // 0 on the centre line, 1 at the strip's edge
                       "  float f = fract(vWorld.z * 0.9 - across * 0.55 - uTime * 2.4);\n"
                       "  float chevron = smoothstep(0.0, 0.08, f) * (1.0 - smoothstep(0.42, 0.5, f));\n"
                       "  float rim = smoothstep(0.72, 0.98, across);\n"
                       "  float pulse = 0.5 + 0.5 * Sine(uTime * 7.0);\n"
                       "  vec3 deep = uColor.rgb * 0.8;\n"
                       "  vec3 hot = mix(uColor.rgb, vec3(1.0, 0.98, 0.7), 0.75);\n"
                       "  vec3 c = mix(deep, hot, chevron * (1.0 - rim));\n"
                       "  c = mix(c, vec3(1.0, 0.97, 0.8), rim * (0.6 + 0.4 * pulse));\n"
                       "  c *= 1.0 + 0.18 * pulse;\n"
                       "  fragColor = vec4(ApplyFog(c, length(vToEye)), 1.0);\n"
                       "}\n"};


const Source kQuad = {"quad",
                      "in vec3 aPosition;\n"
                      "in vec2 aUv;\n"
                      "in vec4 aColor;\n"
                      "uniform mat4 uViewProj;\n"
                      "uniform vec3 uCameraPos;\n"
                      "out vec2 vUv;\n"
                      "out vec4 vColor;\n"
                      "out vec3 vToEye;\n"
                      "void main() {\n"
                      "  vUv = aUv;\n"
                      "  vColor = aColor;\n"
                      "  vToEye = uCameraPos - aPosition;\n"
                      "  gl_Position = uViewProj * vec4(aPosition, 1.0);\n"
                      "}\n",
                      "in vec2 vUv;\n"
                      "in vec4 vColor;\n"
                      "in vec3 vToEye;\n"
                      "uniform vec4 uColor;\n"
                      "uniform sampler2D uTexture;\n" FLUME_FOG
                      "out vec4 fragColor;\n"
                      "void main() {\n"
                      "  vec4 c = uColor * vColor * texture(uTexture, vUv);\n"
                      "  fragColor = vec4(ApplyFog(c.rgb, length(vToEye)), c.a);\n"
                      "}\n"};

// The view ray through each corner, scaled by the far point's w (the same for
// every pixel of a perspective view): linear across the screen, so the
// fragments interpolate it exactly instead of unprojecting a point each.
const Source kSky = {"sky",
                     "const vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));\n"
                     "uniform mat4 uInvViewProj;\n"
                     "uniform vec3 uCameraPos;\n"
                     "out vec3 vRay;\n"
                     "void main() {\n"
                     "  vec2 ndc = corners[gl_VertexID];\n"
                     "  vec4 far = uInvViewProj * vec4(ndc, 1.0, 1.0);\n"
                     "  vRay = far.xyz - uCameraPos * far.w;\n"
                     "  gl_Position = vec4(ndc, 1.0, 1.0);\n"
                     "}\n",
                     "in vec3 vRay;\n"
                     "uniform vec4 uSkyTop;\n"
                     "uniform vec4 uSkyBottom;\n"
                     "out vec4 fragColor;\n"
                     "void main() {\n"
                     "  float up = vRay.y * inversesqrt(dot(vRay, vRay));\n"
                     "  float t = smoothstep(-0.15, 0.65, up);\n"
                     "  fragColor = mix(uSkyBottom, uSkyTop, t);\n"
                     "}\n"};

}  // namespace engine::shaders
