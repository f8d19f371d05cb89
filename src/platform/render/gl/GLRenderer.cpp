/*
 * Draws a world's cameras through OpenGL 3.3, into the caller's bound framebuffer or into one
 * framebuffer per eye. A frame begins with the cameras that have a target texture, so that screen
 * cameras drawn later can sample the new pictures, and it ends with flat screen rectangles. For
 * each camera, meshes, lights, text and sprites are gathered once into reused vectors, streamed
 * into two shared buffers and drawn in every pass. GL copies of meshes and textures are cached by
 * id and refreshed when their version changes. Initialize has to succeed first, and the GL context
 * must be current for whatever touches GL.
 */
#include "platform/render/gl/GLRenderer.h"

#include <GL/glcorearb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/gl/FontAtlas.h"
#include "platform/render/gl/TextLayout.h"

namespace platform {
namespace {

// One row per GL entry point, expanded twice: into the pointers of GlApi and into the loads of
// Impl::Initialize. Using another GL call takes one more row here, named without its gl prefix.
// Each row is mandatory, because a loader that returns null for one of them makes Initialize fail.
#define VR_GL_FUNCTIONS(X)                                       \
    X(PFNGLGETSTRINGPROC, GetString)                             \
    X(PFNGLGETERRORPROC, GetError)                               \
    X(PFNGLENABLEPROC, Enable)                                   \
    X(PFNGLDISABLEPROC, Disable)                                 \
    X(PFNGLVIEWPORTPROC, Viewport)                               \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                 \
    X(PFNGLCLEARCOLORPROC, ClearColor)                           \
    X(PFNGLCLEARDEPTHPROC, ClearDepth)                           \
    X(PFNGLCLEARPROC, Clear)                                     \
    X(PFNGLDEPTHMASKPROC, DepthMask)                             \
    X(PFNGLCOLORMASKPROC, ColorMask)                             \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                             \
    X(PFNGLBLENDFUNCPROC, BlendFunc)                             \
    X(PFNGLCULLFACEPROC, CullFace)                               \
    X(PFNGLFRONTFACEPROC, FrontFace)                             \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                         \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                           \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                     \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                           \
    X(PFNGLBUFFERDATAPROC, BufferData)                           \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                     \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                 \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)           \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                 \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)         \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)         \
    X(PFNGLCREATESHADERPROC, CreateShader)                       \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                       \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                     \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                         \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)               \
    X(PFNGLDELETESHADERPROC, DeleteShader)                       \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                     \
    X(PFNGLATTACHSHADERPROC, AttachShader)                       \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                         \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                       \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)             \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                     \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                           \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)           \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                             \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv)                           \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                           \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)               \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                           \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)     \
    X(PFNGLGENTEXTURESPROC, GenTextures)                         \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                   \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                         \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                     \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                           \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                     \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                   \
    X(PFNGLGETTEXIMAGEPROC, GetTexImage)                         \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                         \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                 \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)           \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                 \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)       \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)               \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)         \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)               \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)         \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer) \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)

// The pointers start null and are filled by Impl::Initialize. Nothing is called through them until
// the last one has loaded, which Impl::loaded records.
struct GlApi {
#define VR_GL_DECLARE(type, name) type name = nullptr;
    VR_GL_FUNCTIONS(VR_GL_DECLARE)
#undef VR_GL_DECLARE
};

// Copies the bits of an object pointer into a function pointer, since a direct cast between the
// two kinds is only conditionally supported in C++. The assertion stops the build on a platform
// where their sizes differ.
template <class F>
F ToFunction(void* p) {
    F f;
    static_assert(sizeof(f) == sizeof(p));
    std::memcpy(&f, &p, sizeof f);
    return f;
}

// Vertex inputs shared by the programs.
enum Attribute : GLuint {
    // These numbers repeat the layout(location = n) values written in the shader sources, so a
    // change has to be made in both places.
    kPosition = 0,
    kNormal = 1,
    kUv = 2,
    kModel = 3,  // four columns: 3..6
    kColor = 7,
    kEmission = 8,
    kSpecular = 9,
    kShape = 10,
    kUvTransform = 11,  // scale in xy, offset in zw
};

// The limits appear again as the literal array sizes [2] and [8] in kMeshFragment. Raising one
// here alone would let a light count reach the shader that its arrays cannot hold.
constexpr int kMaxDirectional = 2;
constexpr int kMaxPoint = 8;

// Places one vertex with the per-instance model matrix. The normal goes through the inverse
// transpose, which keeps it perpendicular under uneven scale: with a scale of (2, 1, 1) its x is
// halved while the surface's x doubles. Its length is not kept, so the fragment shader normalises
// it. The dissolve level travels in the emission's fourth component and is passed on flat, without
// interpolation.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec4 iSpecular;
layout(location = 11) in vec4 iUvTransform;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
out vec4 vSpecular;
flat out float vLevel;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vColor = iColor;
    vEmission = iEmission.rgb;
    vLevel = iEmission.a;
    vSpecular = iSpecular;
    vUv = aUv * iUvTransform.xy + iUvTransform.zw;
    gl_Position = uViewProjection * world;
}
)";

// Lights by Blinn-Phong: the half vector l + v gives the highlight, and surfaces facing away from
// a light get none. A point light fades with the square of 1 - distance / range, so at 5 of a
// range of 10 it gives 0.5 * 0.5 = 0.25. uFog holds start, end and an on flag: with 10 and 50, a
// point 30 away keeps (50 - 30) / 40 = 0.5 of its colour. Additive surfaces fade to black instead
// of the fog colour, because what they output is added to a background that already has fog.
const char* const kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
in vec4 vSpecular;
uniform sampler2D uMainTex;
uniform vec3 uCameraPosition;
uniform vec3 uAmbient;
uniform int uLit;
uniform int uAdditive;
uniform int uDirectionalCount;
uniform vec3 uDirectionalDirection[2];
uniform vec3 uDirectionalColor[2];
uniform int uPointCount;
uniform vec4 uPointPositionRange[8];
uniform vec3 uPointColor[8];
uniform vec3 uFogColor;
uniform vec3 uFog;
flat in float vLevel;
out vec4 fragColor;
// A fixed pattern over the screen in 2 x 2 pixel cells, uniform in [0, 1).
float DissolveNoise(vec2 p) {
    uvec2 c = uvec2(floor(p * 0.5));
    uint h = c.x * 1973u + c.y * 9277u;
    h = (h ^ (h >> 15u)) * 0x2c1b3c6du;
    h = (h ^ (h >> 12u)) * 0x297a2d39u;
    h ^= h >> 15u;
    return float(h & 0xffffffu) / 16777216.0;
}
void main() {
    // "_Level" 0 draws everything, 1 nothing; materials without it carry 0 and skip the test.
    if (vLevel > 0.0 && DissolveNoise(gl_FragCoord.xy) < vLevel) discard;
    vec4 albedo = vColor * texture(uMainTex, vUv);
    vec3 color = albedo.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        vec3 v = normalize(uCameraPosition - vWorld);
        vec3 diffuse = uAmbient;
        vec3 specular = vec3(0.0);
        for (int i = 0; i < uDirectionalCount; ++i) {
            vec3 l = -uDirectionalDirection[i];
            float ndl = max(dot(n, l), 0.0);
            diffuse += uDirectionalColor[i] * ndl;
            if (ndl > 0.0) specular += uDirectionalColor[i] * pow(max(dot(n, normalize(l + v)), 0.0), vSpecular.a);
        }
        for (int i = 0; i < uPointCount; ++i) {
            vec3 d = uPointPositionRange[i].xyz - vWorld;
            float dist = length(d);
            float fade = clamp(1.0 - dist / uPointPositionRange[i].w, 0.0, 1.0);
            fade *= fade;
            vec3 l = d / max(dist, 1e-4);
            float ndl = max(dot(n, l), 0.0);
            diffuse += uPointColor[i] * ndl * fade;
            if (ndl > 0.0) specular += uPointColor[i] * fade * pow(max(dot(n, normalize(l + v)), 0.0), vSpecular.a);
        }
        color = color * diffuse + vSpecular.rgb * specular;
    }
    color += vEmission;
    float fog = 1.0;
    if (uFog.z > 0.5) fog = clamp((uFog.y - length(uCameraPosition - vWorld)) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
    color = uAdditive == 1 ? color * fog : mix(uFogColor, color, fog);
    fragColor = vec4(color, albedo.a);
}
)";

// Makes one triangle from gl_VertexID alone, with corners (-1, -1), (3, -1) and (-1, 3), which
// covers the whole screen without a diagonal seam. The view direction is the difference between
// the unprojected far and near points, so the eye's position cancels out and off-centre eye
// projections work too.
const char* const kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 nearPoint = uInverseViewProjection * vec4(p, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vDirection = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Blends from horizon to top by the square root of the direction's height, so the colour changes
// fastest near the horizon: a height of 0.25 is already halfway. Directions below the horizon are
// clamped and show the plain horizon colour.
const char* const kSkyFragment = R"(#version 330 core
in vec3 vDirection;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
    float up = normalize(vDirection).y;
    fragColor = vec4(mix(uHorizon, uTop, sqrt(clamp(up, 0.0, 1.0))), 1.0);
}
)";

// Text and particles share one vertex format: world position, uv, colour, shape.
const char* const kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 7) in vec4 aColor;
layout(location = 10) in float aShape;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
out float vShape;
void main() {
    vWorld = aPosition;
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The atlas has a single red channel of glyph coverage, which scales the alpha and leaves the
// colour alone. Fog changes the colour only, so distant text keeps its edges.
const char* const kTextFragment = R"(#version 330 core
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec3 uFog;
out vec4 fragColor;
void main() {
    float coverage = texture(uAtlas, vUv).r;
    float fog = 1.0;
    if (uFog.z > 0.5) fog = clamp((uFog.y - length(uCameraPosition - vWorld)) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
    fragColor = vec4(mix(uFogColor, vColor.rgb, fog), vColor.a * coverage);
}
)";

// Shape 1: a soft disc over the quad (a particle); 0: a ribbon soft at its two long edges (a trail).
const char* const kParticleFragment = R"(#version 330 core
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
in float vShape;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec3 uFog;
uniform int uAdditive;
out vec4 fragColor;
void main() {
    float a = vColor.a;
    if (vShape > 0.5) {
        vec2 d = vUv * 2.0 - 1.0;
        a *= clamp(1.0 - dot(d, d), 0.0, 1.0);
    } else {
        float d = vUv.y * 2.0 - 1.0;
        a *= clamp(1.0 - d * d, 0.0, 1.0);
    }
    float fog = 1.0;
    if (uFog.z > 0.5) fog = clamp((uFog.y - length(uCameraPosition - vWorld)) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
    vec3 color = uAdditive == 1 ? vColor.rgb * fog : mix(uFogColor, vColor.rgb, fog);
    fragColor = vec4(color, a);
}
)";

// Builds a rectangle for a four-vertex triangle strip from gl_VertexID: 0 is lower left, 1 lower
// right, 2 upper left and 3 upper right. uRect holds the minimum corner in xy and the maximum in
// zw, already in clip coordinates.
const char* const kOverlayVertex = R"(#version 330 core
uniform vec4 uRect;
void main() {
    vec2 corner = vec2(gl_VertexID == 1 || gl_VertexID == 3 ? 1.0 : 0.0, gl_VertexID >= 2 ? 1.0 : 0.0);
    gl_Position = vec4(mix(uRect.xy, uRect.zw, corner), 0.0, 1.0);
}
)";

const char* const kOverlayFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// Copied byte for byte into the instance buffer. DrawMeshes addresses the fields at bytes 0, 64,
// 80, 96 and 112, so reordering or adding one means changing those offsets as well.
struct Instance {
    float model[16];
    float color[4];
    float emission[4];     // rgb, "_Level" dissolve
    float specular[4];     // rgb, exponent
    float uvTransform[4];  // scale xy, offset zw of the sampled texture property
};
// 32 floats of 4 bytes. Padding would shift the attribute offsets and the stride.
static_assert(sizeof(Instance) == 128);

// One corner of a text, particle or trail triangle, already in world space. Because of that a
// single buffer and a single draw call can hold quads from many objects.
struct SpriteVertex {
    float position[3];
    float uv[2];
    float color[4];
    float shape;
};
// 12 + 8 + 16 + 4 bytes, which puts uv at 12, colour at 20 and shape at 36, as the attribute setup
// in Impl::Initialize expects.
static_assert(sizeof(SpriteVertex) == 40);

// Upload fills this and keeps it in Impl::meshes under the mesh's id. It owns its three GL names,
// which go away only through Free, not through a destructor.
struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
    // The Mesh version the buffers were filled from; Upload fills them again when the two differ.
    std::uint32_t version = 0;
    // Weak, so the cache does not keep a mesh alive. Once it has expired, Collect frees the entry.
    std::weak_ptr<const Mesh> owner;
};

// A texture's GL copy; a camera drawing into it adds a framebuffer with a depth buffer of the same size.
struct GpuTexture {
    GLuint name = 0, framebuffer = 0, depth = 0;
    int width = 0, height = 0;                        // of the GL storage, at least 1 x 1
    // Set only after the framebuffer was found complete, so a failed attempt leaves a size
    // mismatch and is tried again the next time.
    int framebufferWidth = 0, framebufferHeight = 0;  // of the depth buffer
    std::uint32_t version = 0;
    int filter = -1, wrap = -1;  // Texture::FilterMode and WrapMode last given to GL
    std::weak_ptr<Texture> owner;
};

// One mesh renderer seen by the camera this frame.
struct DrawItem {
    // The pointers are borrowed from the registry's renderers and their materials, and the item
    // vectors are refilled for each camera. Nothing here keeps its target alive.
    const MeshRenderer* renderer;
    const Mesh* mesh;
    const Material* material;
    const TexturePtr* texture;  // the material's sampled texture, null when it has none
    float distance;             // camera to bounds centre, for sorting transparent ones
    std::uint8_t lit;
    std::uint8_t mode;  // Material::RenderMode
};

// A rectangle of one colour over the finished picture. The order is the creation index of the
// component it came from, so later-created ones cover earlier ones.
struct Overlay {
    std::uint64_t order;
    Color color;
    Vector2 min, max;  // screen fractions
};

// The slice of Impl::quads that belongs to one text, with what is needed to turn it into vertices.
// Expansion waits until the last text is laid out, because only then is the atlas size final.
struct TextRun {
    std::size_t first, count;
    Matrix4 matrix;  // em units to world
    Color color;
};

// Six planes taken straight from a view-projection matrix, for rejecting bounds before they are
// drawn.
struct Frustum {
    std::array<Vector4, 6> planes;  // inside where dot(xyz, p) + w >= 0

    // A point is inside clip space when -w <= x, y, z <= w, so each plane is the fourth row plus
    // or minus one of the others. glm stores columns first, hence m[column][row]. The depth pair
    // row(3) + row(2) and row(3) - row(2) is right only for projections with a depth range of -1
    // to 1, which both projections used here have.
    explicit Frustum(const Matrix4& m) {
        auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    }
    // Projects the box's half size onto each plane normal and rejects the box once it lies wholly
    // behind one plane. With normal (1, 0, 0), w = 0 and an x half size of 1, a centre at -0.5
    // passes and one at -1.5 fails. The planes need no normalising, as both sides of the
    // comparison scale alike. A box near a corner can pass though it is out of view, which costs a
    // draw but never hides anything.
    bool Intersects(const Bounds& b) const {
        for (const Vector4& p : planes) {
            float r = b.extents.x * std::fabs(p.x) + b.extents.y * std::fabs(p.y) + b.extents.z * std::fabs(p.z);
            if (glm::dot(Vector3(p), b.center) + p.w < -r) return false;
        }
        return true;
    }
};

// Left-handed off-centre projection from the tangents of the eye's four half-angles, GL's -1..1 depth.
Matrix4 EyeProjection(const EyeView& e, float nearPlane, float farPlane) {
    // The angles are signed, left and down normally negative. With l = -1 and r = 0.5 the x scale
    // is 2 / 1.5 = 1.333 and the shift 0.333, so the tangent 0.5 lands on 1 and -1 lands on -1.
    const float l = std::tan(e.angleLeft), r = std::tan(e.angleRight);
    const float u = std::tan(e.angleUp), d = std::tan(e.angleDown);
    Matrix4 m(0.0f);
    m[0][0] = 2 / (r - l);
    m[1][1] = 2 / (u - d);
    m[2][0] = -(r + l) / (r - l);
    m[2][1] = -(u + d) / (u - d);
    // Depth after the divide by w: z = near gives -near / near = -1 and z = far gives far / far =
    // 1. The 1 in m[2][3] makes w equal to +z, which is what makes this left-handed.
    m[2][2] = (farPlane + nearPlane) / (farPlane - nearPlane);
    m[2][3] = 1;
    m[3][2] = -2 * farPlane * nearPlane / (farPlane - nearPlane);
    return m;
}

// Writes four floats, alpha included. Callers that keep something else in the fourth slot, such as
// the dissolve level or the specular exponent, have to set it after this call.
void Put(float* out, const Color& c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// "_MainTex" when it holds a texture, else "_BaseMap"; null when neither does.
const char* SampledProperty(const Material& m) {
    if (m.GetTexture("_MainTex")) return "_MainTex";
    if (m.GetTexture("_BaseMap")) return "_BaseMap";
    return nullptr;
}

// Identifies the sampled texture for sorting and batching, with 0 for none. Items with different
// materials can share a draw call when this key is equal.
std::uint64_t TextureKey(const DrawItem& item) { return item.texture ? (*item.texture)->id() : 0; }

// "_Shininess" takes precedence and scales linearly, with a floor of 1: 0.25 gives 32.
// "_Glossiness" scales exponentially: 0 gives 2, 0.5 gives 2^6 = 64 and 1 gives 2^11 = 2048.
// Without either the exponent is 32.
float SpecularExponent(const Material& m) {
    if (m.HasFloat("_Shininess")) return std::max(1.0f, 128.0f * m.GetFloat("_Shininess"));
    if (m.HasFloat("_Glossiness")) return std::exp2(10.0f * std::clamp(m.GetFloat("_Glossiness"), 0.0f, 1.0f) + 1.0f);
    return 32;
}

}  // namespace

// Holds the GL names, the caches and the per-frame scratch vectors. The vectors are cleared rather
// than destroyed, so their memory is reused from frame to frame and from camera to camera.
struct GLRenderer::Impl {
    GlApi gl;
    // Shutdown tests this instead of ready, so that it can also free what a failed Initialize left
    // behind.
    bool loaded = false;  // every function of GlApi is there
    // True only between a successful Initialize and Shutdown; the drawing and reading entry points
    // return early without it.
    bool ready = false;
    std::string name;

    GLuint meshProgram = 0, skyProgram = 0, textProgram = 0, particleProgram = 0, overlayProgram = 0;
    struct {
        // Impl::Initialize fills these structs by position, so the order of the members must match
        // the order of the lookups there.
        GLint viewProjection, cameraPosition, ambient, lit, additive, directionalCount, directionalDirection,
            directionalColor, pointCount, pointPositionRange, pointColor, fogColor, fog, mainTex;
    } mesh{};
    struct {
        GLint inverseViewProjection, top, horizon;
    } sky{};
    struct {
        GLint viewProjection, atlas, cameraPosition, fogColor, fog;
    } text{};
    struct {
        GLint viewProjection, cameraPosition, fogColor, fog, additive;
    } particle{};
    struct {
        GLint rect, color;
    } overlay{};

    GLuint instanceBuffer = 0;
    // Size of the GL storage, not of the data last written. Stream keeps it up to date, and
    // Shutdown zeroes it together with the buffer name.
    std::size_t instanceCapacity = 0;  // bytes
    GLuint spriteVao = 0, spriteBuffer = 0;
    std::size_t spriteCapacity = 0;  // bytes
    GLuint emptyVao = 0;             // for the programs that make their vertices from gl_VertexID
    GLuint atlasTexture = 0;
    // The FontAtlas version last uploaded to atlasTexture, compared in BuildText.
    std::uint64_t atlasVersion = 0;
    int atlasWidth = 0, atlasHeight = 0;

    FontAtlas fonts;
    bool fontsReady = false;
    TextLayout layout;

    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    GLuint whiteTexture = 0;          // bound for materials without a texture
    GLuint drawingInto = 0;           // the texture the current camera draws into, never sampled meanwhile
    // ReadTexture also borrows it as the spare row for its swaps, so its contents mean nothing
    // between calls.
    std::vector<std::uint8_t> blank;  // the black a texture without pixels starts as
    // Stands in for mesh renderers that have no shared material.
    Material defaultMaterial{"Default", "Standard"};
    // Supplies the tint of particles and trails without a material; BuildSprites draws those
    // additively.
    Material defaultSpriteMaterial{"Default-Particle", "Particles"};

    // Reused every frame.
    std::vector<Camera*> cameras, targetCameras;
    std::vector<Frustum> frusta;
    // An item goes into exactly one of the three. Their order here is also the order of their
    // values in the instance buffer.
    std::vector<DrawItem> opaque, transparent, onTop;  // onTop: Material::alwaysOnTop, drawn last without depth
    std::vector<Instance> instances;
    std::vector<const Light*> directional, points;
    std::vector<TextLayout::Quad> quads;
    std::vector<TextRun> runs;
    std::vector<SpriteVertex> sprites;
    std::vector<Overlay> overlays;

    RenderStats stats;
    std::int64_t frame = 0;
    // Shared by the framebuffer warning and the GL error check, so whichever happens first is
    // logged and later ones stay silent, sparing the log a line per frame.
    bool reportedError = false;

    // Returns 0 with the driver's message in `error` when compilation fails. The log is cut to the
    // 1024 bytes of the buffer, and the failed shader object is deleted here so callers have
    // nothing to free.
    GLuint Compile(GLenum type, const char* source, std::string& error) {
        GLuint s = gl.CreateShader(type);
        gl.ShaderSource(s, 1, &source, nullptr);
        gl.CompileShader(s);
        GLint ok = 0;
        gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            gl.GetShaderInfoLog(s, sizeof log, nullptr, log);
            error = std::string("shader did not compile: ") + log;
            gl.DeleteShader(s);
            return 0;
        }
        return s;
    }

    // Returns a program the caller owns, or 0 with the reason in `error`. Each early return
    // deletes what was made up to that point.
    GLuint Link(const char* vertex, const char* fragment, std::string& error) {
        GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
        if (!vs) return 0;
        GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
        if (!fs) {
            gl.DeleteShader(vs);
            return 0;
        }
        GLuint p = gl.CreateProgram();
        gl.AttachShader(p, vs);
        gl.AttachShader(p, fs);
        gl.LinkProgram(p);
        // Deleting an attached shader only marks it; GL frees it together with the program. After
        // this line the program name is the only thing left to manage.
        gl.DeleteShader(vs);
        gl.DeleteShader(fs);
        GLint ok = 0;
        gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            gl.GetProgramInfoLog(p, sizeof log, nullptr, log);
            error = std::string("program did not link: ") + log;
            gl.DeleteProgram(p);
            return 0;
        }
        return p;
    }

    // Loads the functions, checks the version, then builds the programs, buffers and textures. A
    // failure returns at once and leaves earlier objects in their members, where
    // GLRenderer::Initialize has Shutdown free them.
    bool Initialize(GLProcLoader loader, std::string& error) {
        if (!loader) {
            error = "no GL function loader given";
            return false;
        }
// Loads one function and returns from Initialize when it is missing. Nothing has been created in
// GL at that stage, and loaded is still false, so the Shutdown that follows makes no GL call.
#define VR_GL_LOAD(type, fn)                                         \
    gl.fn = ToFunction<type>(loader("gl" #fn));                      \
    if (!gl.fn) {                                                    \
        error = "the GL context lacks gl" #fn " (needs OpenGL 3.3)"; \
        return false;                                                \
    }
        VR_GL_FUNCTIONS(VR_GL_LOAD)
#undef VR_GL_LOAD
        loaded = true;
        const char* renderer = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
        const char* version = reinterpret_cast<const char*>(gl.GetString(GL_VERSION));
        // glGetString returns null when no context is current, even though the loader may have
        // handed out function pointers.
        if (!renderer || !version) {
            error = "no current GL context";
            return false;
        }
        name = std::string(renderer) + " | " + version;
        int major = 0, minor = 0;
        // A desktop version string starts with "major.minor", so "4.6.0 ..." gives 46 and passes,
        // while "3.2 ..." gives 32 and is refused. An OpenGL ES string starts with letters, does
        // not parse and is refused too.
        if (std::sscanf(version, "%d.%d", &major, &minor) != 2 || major * 10 + minor < 33) {
            error = std::string("OpenGL 3.3 is needed, the context has ") + version;
            return false;
        }
        // Each program goes straight into its member before the test, so that Shutdown finds those
        // already linked when a later one fails.
        if (!(meshProgram = Link(kMeshVertex, kMeshFragment, error))) return false;
        if (!(skyProgram = Link(kSkyVertex, kSkyFragment, error))) return false;
        if (!(textProgram = Link(kSpriteVertex, kTextFragment, error))) return false;
        if (!(particleProgram = Link(kSpriteVertex, kParticleFragment, error))) return false;
        if (!(overlayProgram = Link(kOverlayVertex, kOverlayFragment, error))) return false;
        auto at = [&](GLuint p, const char* n) { return gl.GetUniformLocation(p, n); };
        // Positional: the sequence must follow the declaration of `mesh`. A uniform the driver
        // dropped as unused yields -1, and GL ignores writes to location -1.
        mesh = {at(meshProgram, "uViewProjection"),
                at(meshProgram, "uCameraPosition"),
                at(meshProgram, "uAmbient"),
                at(meshProgram, "uLit"),
                at(meshProgram, "uAdditive"),
                at(meshProgram, "uDirectionalCount"),
                at(meshProgram, "uDirectionalDirection"),
                at(meshProgram, "uDirectionalColor"),
                at(meshProgram, "uPointCount"),
                at(meshProgram, "uPointPositionRange"),
                at(meshProgram, "uPointColor"),
                at(meshProgram, "uFogColor"),
                at(meshProgram, "uFog"),
                at(meshProgram, "uMainTex")};
        sky = {at(skyProgram, "uInverseViewProjection"), at(skyProgram, "uTop"), at(skyProgram, "uHorizon")};
        text = {at(textProgram, "uViewProjection"), at(textProgram, "uAtlas"), at(textProgram, "uCameraPosition"),
                at(textProgram, "uFogColor"), at(textProgram, "uFog")};
        particle = {at(particleProgram, "uViewProjection"), at(particleProgram, "uCameraPosition"),
                    at(particleProgram, "uFogColor"), at(particleProgram, "uFog"), at(particleProgram, "uAdditive")};
        overlay = {at(overlayProgram, "uRect"), at(overlayProgram, "uColor")};

        gl.GenBuffers(1, &instanceBuffer);
        gl.GenVertexArrays(1, &emptyVao);
        gl.GenVertexArrays(1, &spriteVao);
        gl.GenBuffers(1, &spriteBuffer);
        // The vertex array records the buffer bound at each pointer call, here spriteBuffer.
        // Stream later replaces the storage but keeps the buffer name, so this setup is needed
        // once only.
        gl.BindVertexArray(spriteVao);
        gl.BindBuffer(GL_ARRAY_BUFFER, spriteBuffer);
        const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
        gl.EnableVertexAttribArray(kPosition);
        gl.VertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        gl.EnableVertexAttribArray(kUv);
        gl.VertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
        gl.EnableVertexAttribArray(kColor);
        gl.VertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(20));
        gl.EnableVertexAttribArray(kShape);
        gl.VertexAttribPointer(kShape, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(36));
        gl.BindVertexArray(0);

        // Uniform values stay with their program, so pointing uMainTex at texture unit 0 once is
        // enough for its lifetime. A program has to be in use while its uniforms are set.
        gl.UseProgram(meshProgram);
        gl.Uniform1i(mesh.mainTex, 0);
        gl.UseProgram(0);
        gl.GenTextures(1, &whiteTexture);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, whiteTexture);
        // Sampling white leaves the material colour unchanged when multiplied, so the mesh shader
        // needs no branch for untextured materials.
        const std::uint8_t white[4] = {255, 255, 255, 255};
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // With a maximum level of 0 the texture counts as complete without mipmaps.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

        gl.GenTextures(1, &atlasTexture);
        std::string fontError;
        // Missing fonts are not a failure: everything else is still drawn, and BuildText returns
        // early while fontsReady is false.
        fontsReady = fonts.Initialize(fontError);
        if (!fontsReady) Log::Warning("renderer: text is not drawn: ", fontError);

        // Only spares the first frames some reallocation; the vectors grow past these sizes when
        // needed.
        cameras.reserve(16);
        targetCameras.reserve(64);
        opaque.reserve(1024);
        transparent.reserve(256);
        instances.reserve(1024);
        quads.reserve(1024);
        sprites.reserve(4096);
        ready = true;
        return true;
    }

    // Frees whatever exists; names that were never made are 0, which GL ignores.
    void Shutdown() {
        // Without loaded function pointers nothing can have been created. After that, repeated
        // calls are harmless, because every name is set back to 0 below. The context that made the
        // objects must still be current.
        if (!loaded) return;
        for (auto& [id, m] : meshes) Free(m);
        meshes.clear();
        for (auto& [id, t] : textures) Free(t);
        textures.clear();
        gl.DeleteTextures(1, &whiteTexture);
        whiteTexture = drawingInto = 0;
        for (GLuint p : {meshProgram, skyProgram, textProgram, particleProgram, overlayProgram})
            if (p) gl.DeleteProgram(p);
        gl.DeleteBuffers(1, &instanceBuffer);
        gl.DeleteBuffers(1, &spriteBuffer);
        gl.DeleteVertexArrays(1, &spriteVao);
        gl.DeleteVertexArrays(1, &emptyVao);
        gl.DeleteTextures(1, &atlasTexture);
        meshProgram = skyProgram = textProgram = particleProgram = overlayProgram = 0;
        instanceBuffer = spriteBuffer = spriteVao = emptyVao = atlasTexture = 0;
        // The buffers are gone, so a remembered capacity would describe storage that no longer
        // exists. The atlas version is reset for the same reason.
        instanceCapacity = spriteCapacity = 0;
        atlasVersion = 0;
        ready = false;
    }

    // Resetting the struct zeroes its names, so freeing the same entry again does nothing. The
    // caller removes it from the map.
    void Free(GpuTexture& t) {
        gl.DeleteTextures(1, &t.name);
        gl.DeleteFramebuffers(1, &t.framebuffer);
        gl.DeleteRenderbuffers(1, &t.depth);
        t = {};
    }

    void Free(GpuMesh& m) {
        gl.DeleteVertexArrays(1, &m.vao);
        gl.DeleteBuffers(1, &m.vertices);
        gl.DeleteBuffers(1, &m.indices);
        m = {};
    }

    // Returns the GL copy of a mesh, creating it on first use and refilling it when the mesh's
    // version has moved on. The reference stays valid while other meshes are added, since an
    // unordered_map does not move its elements. After an upload no vertex array is bound and the
    // array buffer binding has changed, so DrawMeshes binds its own afterwards.
    GpuMesh& Upload(const MeshPtr& source) {
        GpuMesh& m = meshes[source->id()];
        if (m.vao && m.version == source->version()) return m;
        const Mesh& mesh = *source;
        if (!m.vao) {
            gl.GenVertexArrays(1, &m.vao);
            gl.GenBuffers(1, &m.vertices);
            gl.GenBuffers(1, &m.indices);
            m.owner = source;
        }
        // Eight floats per vertex: position, normal, uv, for a stride of 32 bytes.
        std::vector<float> interleaved;
        interleaved.reserve(mesh.positions.size() * 8);
        for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
            Vector3 p = mesh.positions[i];
            // Normals and uvs may be shorter than the positions. Vertices without one get an
            // upward normal and uv (0, 0), so the vertex layout is the same for each mesh.
            Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 1, 0);
            Vector2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2(0);
            interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
        }
        gl.BindVertexArray(m.vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, m.vertices);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
                      GL_STATIC_DRAW);
        // The index buffer binding is part of the vertex array's state, so this has to happen
        // while m.vao is bound; DrawMeshes then only binds the vertex array.
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                      mesh.indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = 8 * sizeof(float);
        gl.EnableVertexAttribArray(kPosition);
        gl.VertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        gl.EnableVertexAttribArray(kNormal);
        gl.VertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
        gl.EnableVertexAttribArray(kUv);
        gl.VertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
        // Locations 3 to 9: the four matrix columns, colour, emission and specular. A divisor of 1
        // advances them once per instance instead of once per vertex. Their pointers are left to
        // DrawMeshes, as the offset differs for each batch.
        for (GLuint a = kModel; a <= kSpecular; ++a) {
            gl.EnableVertexAttribArray(a);
            gl.VertexAttribDivisor(a, 1);
        }
        // Set apart from the loop because location 10, the sprite shape, lies in between and has
        // no data in a mesh.
        gl.EnableVertexAttribArray(kUvTransform);
        gl.VertexAttribDivisor(kUvTransform, 1);
        gl.BindVertexArray(0);
        m.indexCount = static_cast<GLsizei>(mesh.indices.size());
        m.version = mesh.version();
        return m;
    }

    // GPU copies of meshes and textures nobody holds any more.
    template <class Map>
    void Collect(Map& map) {
        // erase returns the next element, so the iterator advances by itself only when the entry
        // is kept. GL objects are freed before the entry that names them is erased.
        for (auto it = map.begin(); it != map.end();) {
            if (it->second.owner.expired()) {
                Free(it->second);
                it = map.erase(it);
            } else {
                ++it;
            }
        }
    }

    // The texture's GL copy, uploaded on first use and again after its version changes.
    GpuTexture& Prepare(const TexturePtr& source) {
        // A new entry has name 0. The returned reference survives later insertions, which
        // RenderTargets relies on while other textures are prepared.
        GpuTexture& t = textures[source->id()];
        const Texture& texture = *source;
        if (!t.name) {
            gl.GenTextures(1, &t.name);
            t.owner = source;
        }
        // Replaces the whole storage. For a texture that a camera draws into, this also discards
        // the picture drawn so far.
        if (t.version != texture.version()) {
            const int w = std::max(1, texture.width()), h = std::max(1, texture.height());
            const std::uint8_t* data = texture.pixels().data();
            // A texture without pixels, typically one for a camera to draw into, still needs
            // defined contents; it starts black and opaque. An empty size becomes 1 x 1, because
            // GL counts a texture of size zero as incomplete.
            if (!texture.hasPixels() || texture.width() <= 0 || texture.height() <= 0) {
                blank.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
                for (std::size_t i = 3; i < blank.size(); i += 4) blank[i] = 255;
                data = blank.data();
            }
            gl.ActiveTexture(GL_TEXTURE0);
            gl.BindTexture(GL_TEXTURE_2D, t.name);
            gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);  // no mipmaps: a camera's picture has none
            t.width = w;
            t.height = h;
            t.version = texture.version();
            // Marks the sampling settings as not given yet, so the block below sends them again.
            t.filter = t.wrap = -1;
        }
        const int filter = static_cast<int>(texture.filterMode), wrap = static_cast<int>(texture.wrapMode);
        // Filter and wrap are compared by value each time, because they are plain fields whose
        // change need not show in the version.
        if (t.filter != filter || t.wrap != wrap) {
            gl.ActiveTexture(GL_TEXTURE0);
            gl.BindTexture(GL_TEXTURE_2D, t.name);
            const GLint f = texture.filterMode == Texture::FilterMode::Point ? GL_NEAREST : GL_LINEAR;
            const GLint r = texture.wrapMode == Texture::WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, r);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, r);
            t.filter = filter;
            t.wrap = wrap;
        }
        return t;
    }

    // A framebuffer drawing into `t`, with a depth buffer of its size; false when GL cannot make one.
    bool PrepareFramebuffer(GpuTexture& t) {
        if (!t.framebuffer) {
            gl.GenFramebuffers(1, &t.framebuffer);
            gl.GenRenderbuffers(1, &t.depth);
        }
        // Leaves the framebuffer bound on each return path, success or not, so callers bind their
        // own target again before they draw elsewhere.
        gl.BindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        // The framebuffer refers to the texture by name and survives a new upload of the same
        // size. Only a new size needs new depth storage and another completeness check.
        if (t.framebufferWidth == t.width && t.framebufferHeight == t.height) return true;
        gl.BindRenderbuffer(GL_RENDERBUFFER, t.depth);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width, t.height);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.name, 0);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            if (!reportedError) Log::Warning("renderer: cannot draw into a ", t.width, "x", t.height, " texture");
            reportedError = true;
            return false;
        }
        t.framebufferWidth = t.width;
        t.framebufferHeight = t.height;
        return true;
    }

    // Falls back to white for a missing texture and also for the one being drawn into, since
    // sampling a framebuffer's own colour attachment is undefined in GL. May upload, and so may
    // change the binding on texture unit 0.
    GLuint TextureName(const TexturePtr* texture) {
        if (!texture) return whiteTexture;
        GLuint name = Prepare(*texture).name;
        return name == drawingInto ? whiteTexture : name;
    }

    // Replaces the contents of a buffer that is rewritten for each camera. Fresh storage is
    // requested before each write, so GL can keep the old memory for draws still in flight instead
    // of waiting for them. The buffer name stays the same and is left bound to GL_ARRAY_BUFFER.
    template <class T>
    static void Stream(GlApi& gl, GLuint buffer, std::size_t& capacity, const std::vector<T>& data) {
        std::size_t bytes = data.size() * sizeof(T);
        gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
        if (bytes > capacity) {
            // At least doubles, so slowly growing scenes seldom reallocate: 1000 bytes asked to
            // hold 1100 become 2000, while a request for 5000 gets exactly 5000.
            capacity = std::max(bytes, capacity * 2);
            gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        } else {
            gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);  // orphan
        }
        if (bytes) gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
    }

    // One picture of a camera: where it goes and how it looks.
    struct Pass {
        GLuint framebuffer = 0;
        int width = 0, height = 0;
        Matrix4 view{1.0f}, projection{1.0f};
        Vector3 eye{0.0f};
        // BuildSprites turns particle quads by this; the matrices already contain it.
        Quaternion rotation{1, 0, 0, 0};
    };
    Pass MonoPass(const Camera& camera, GLuint framebuffer, int width, int height) const;
    // Kept as a member so its memory is reused; RenderEyes overwrites each field of each entry for
    // each camera.
    std::vector<Pass> eyePasses;

    void Render(World& world, int width, int height);
    void RenderEyes(World& world, std::span<const EyeView> eyes);
    // GL state for a frame, the target cameras drawn and the screen cameras gathered in drawing order.
    void BeginFrame(World& world);
    // The bound framebuffer cleared to black when no screen camera draws into it.
    void ClearWithoutCameras();
    void EndFrame();
    void RenderTargets(World& world);
    // What the camera sees is gathered once and drawn into every pass.
    void RenderCamera(World& world, Camera& camera, std::span<const Pass> passes);
    bool ReadTexture(const TexturePtr& texture, std::vector<std::uint8_t>& out);
    // `base`: index of the first item's values in the instance buffer.
    void DrawMeshes(const std::vector<DrawItem>& items, bool blended, std::size_t base);
    // Text glyphs, then alpha-blended sprites, then additive ones, into `sprites`: the ends of each range.
    void BuildText(World& world, const Camera& camera, std::span<const Frustum> frusta);
    void BuildSprites(const Camera& camera, const Quaternion& rotation, const Vector3& eye);
    void DrawTextAndSprites();
    // Vertex indices into `sprites`: [0, textEnd) is text, [textEnd, spriteSplit) alpha-blended
    // and the rest additive. Both are rewritten for each camera.
    std::size_t textEnd = 0, spriteSplit = 0;
    void DrawOverlays(World& world);
};

// Sets the state RenderCamera takes for granted and draws the target cameras, which changes the
// bound framebuffer. Callers therefore bind their own framebuffer and viewport afterwards.
void GLRenderer::Impl::BeginFrame(World& world) {
    // Scissoring would also limit the clears, and a caller may have left it on.
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_BLEND);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.DepthMask(GL_TRUE);
    gl.FrontFace(GL_CW);  // the left-handed world's clockwise front faces stay clockwise on screen
    gl.CullFace(GL_BACK);
    gl.Enable(GL_CULL_FACE);

    RenderTargets(world);
    RenderRegistry& registry = RenderRegistry::Of(world);
    cameras.clear();
    // Cameras with a target texture were drawn by RenderTargets just before and are left out here.
    for (Camera* c : registry.cameras)
        if (!c->targetTexture) cameras.push_back(c);
    // Lower depth is drawn first and so ends up beneath. Equal depths fall back to creation order,
    // because std::sort alone would not give them a stable order.
    std::sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->creationIndex() < b->creationIndex();
    });
}

// With at least one camera the clear is left to its clear flags, which may ask to keep what is
// there. Without one nobody would clear, and the old picture would stay.
void GLRenderer::Impl::ClearWithoutCameras() {
    if (!cameras.empty()) return;
    gl.ClearColor(0, 0, 0, 1);
    gl.ClearDepth(1);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Unbinds what the frame used, so GL calls made elsewhere do not alter the renderer's vertex
// arrays by accident.
void GLRenderer::Impl::EndFrame() {
    gl.BindVertexArray(0);
    gl.UseProgram(0);
    // The search for dead entries walks both maps, so it runs only when the frame counter reaches
    // a multiple of 600. Until then the GL copies of dropped meshes and textures stay allocated.
    if (frame % 600 == 0) {
        Collect(meshes);
        Collect(textures);
    }
    // Reads one error code per frame, so an error raised by the caller's own GL calls can show up
    // here as well.
    if (GLenum e = gl.GetError(); e != GL_NO_ERROR && !reportedError) {
        reportedError = true;
        Log::Warning("renderer: GL error 0x", std::hex, e, " during a frame");
    }
}

// Draws a frame into whatever framebuffer is bound on entry and leaves that one bound. The
// statistics are reset and the frame counted even when the size is empty and nothing is drawn.
void GLRenderer::Impl::Render(World& world, int width, int height) {
    stats = {};
    ++frame;
    if (!ready || width <= 0 || height <= 0) return;
    GLint screen = 0;  // the caller's framebuffer: the window's or the off-screen one
    // Has to be read before BeginFrame, which binds other framebuffers for the target cameras.
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
    BeginFrame(world);
    gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
    gl.Viewport(0, 0, width, height);
    ClearWithoutCameras();
    for (Camera* c : cameras) {
        const Pass pass = MonoPass(*c, static_cast<GLuint>(screen), width, height);
        RenderCamera(world, *c, {&pass, 1});
    }
    // Draws into the framebuffer and viewport that are still set, which the last camera's pass, or
    // the lines above when there is none, left at the caller's.
    DrawOverlays(world);
    EndFrame();
}

// Cameras with a target texture, enabled ones every frame and asked-for ones once, each into its texture.
void GLRenderer::Impl::RenderTargets(World& world) {
    RenderRegistry& registry = RenderRegistry::Of(world);
    targetCameras.clear();
    for (Camera* c : registry.cameras)
        if (c->targetTexture) targetCameras.push_back(c);
    // A request may name a camera that is gone, has no target, or is already in the list because
    // it is enabled; such requests add nothing, so no camera is drawn twice.
    for (const Ref<Camera>& request : registry.renderRequests) {
        Camera* c = request.get();
        if (c && c->targetTexture && std::find(targetCameras.begin(), targetCameras.end(), c) == targetCameras.end())
            targetCameras.push_back(c);
    }
    // Cleared before drawing, so each request counts for one frame only, even if its target turns
    // out empty or unusable.
    registry.renderRequests.clear();
    // Same order as on screen. A camera that shows another's texture gets this frame's picture of
    // it only when it is drawn after that one.
    std::sort(targetCameras.begin(), targetCameras.end(), [](const Camera* a, const Camera* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->creationIndex() < b->creationIndex();
    });
    for (Camera* c : targetCameras) {
        const Texture& target = *c->targetTexture;
        if (target.width() <= 0 || target.height() <= 0) continue;
        GpuTexture& t = Prepare(c->targetTexture);
        if (!PrepareFramebuffer(t)) continue;
        // Makes TextureName hand out white for this texture and RenderCamera protect the alpha.
        // Reset right after, so that other cameras can sample the picture.
        drawingInto = t.name;
        const Pass pass = MonoPass(*c, t.framebuffer, t.width, t.height);
        RenderCamera(world, *c, {&pass, 1});
        drawingInto = 0;
    }
}

// Copies a texture back from GL as four bytes per pixel, including anything a camera has drawn
// into it. `out` is emptied first and stays empty on failure. Reading back makes the CPU wait for
// the GPU, so it does not belong in a frame's hot path.
bool GLRenderer::Impl::ReadTexture(const TexturePtr& texture, std::vector<std::uint8_t>& out) {
    out.clear();
    if (!ready || !texture) return false;
    GpuTexture& t = Prepare(texture);
    // The sizes are those of the GL storage, so a texture of size zero yields one pixel.
    const std::size_t stride = static_cast<std::size_t>(t.width) * 4;
    out.resize(stride * static_cast<std::size_t>(t.height));
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, t.name);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    // GL's first row is the bottom one.
    blank.resize(stride);
    // Swaps rows from both ends inwards and leaves the middle row of an odd height in place: with
    // 5 rows, 0 swaps with 4 and 1 with 3.
    for (int y = 0; y < t.height / 2; ++y) {
        std::uint8_t* a = out.data() + static_cast<std::size_t>(y) * stride;
        std::uint8_t* b = out.data() + static_cast<std::size_t>(t.height - 1 - y) * stride;
        std::memcpy(blank.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, blank.data(), stride);
    }
    return true;
}

// Describes the single picture of a camera drawn without eyes. The height must not be 0, which the
// callers check.
GLRenderer::Impl::Pass GLRenderer::Impl::MonoPass(const Camera& camera, GLuint framebuffer, int width,
                                                  int height) const {
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // A near plane of 0 would collapse the depth range, and a far plane equal to the near one
    // would divide by zero, so both are pushed apart. A near of 0.1 forces far to at least 0.1001.
    const float nearPlane = std::max(1e-4f, camera.nearClipPlane);
    const float farPlane = std::max(nearPlane * 1.001f, camera.farClipPlane);
    Pass pass;
    pass.framebuffer = framebuffer;
    pass.width = width;
    pass.height = height;
    // Left-handed view and projection: +z into the screen, which is already how GL's clip space looks.
    pass.view = camera.worldToCameraMatrix();
    // The field of view is vertical and in degrees; the width follows from the aspect. The clamp
    // keeps the tangent of half the angle finite and above zero.
    pass.projection = glm::perspectiveLH_NO(std::clamp(camera.fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad, aspect,
                                            nearPlane, farPlane);
    pass.eye = camera.transform().position();
    pass.rotation = camera.transform().rotation();
    return pass;
}

// Draws each camera once per eye, with the scene gathered a single time for the set. Target
// cameras are drawn before that, once for the frame and not per eye.
void GLRenderer::Impl::RenderEyes(World& world, std::span<const EyeView> eyes) {
    stats = {};
    ++frame;
    if (!ready || eyes.empty()) return;
    BeginFrame(world);
    // Both loops over the eyes bind framebuffer and viewport explicitly, as BeginFrame and
    // RenderCamera leave others bound.
    for (const EyeView& e : eyes) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, e.framebuffer);
        gl.Viewport(0, 0, e.width, e.height);
        ClearWithoutCameras();
    }
    eyePasses.resize(eyes.size());
    for (Camera* c : cameras) {
        const Transform& t = c->transform();
        const float nearPlane = std::max(1e-4f, c->nearClipPlane);
        const float farPlane = std::max(nearPlane * 1.001f, c->farClipPlane);
        for (std::size_t i = 0; i < eyes.size(); ++i) {
            const EyeView& e = eyes[i];
            Pass& pass = eyePasses[i];
            pass.framebuffer = e.framebuffer;
            pass.width = e.width;
            pass.height = e.height;
            // The eye's pose is relative to the camera: its rotation is applied first, and its
            // offset is turned by the camera's rotation, so eyes set apart along x stay side by
            // side when the camera turns. The camera's scale does not enter.
            pass.rotation = t.rotation() * e.rotation;
            pass.eye = t.position() + t.rotation() * e.position;
            // The inverse of the eye's pose: move the eye to the origin, then undo its rotation.
            // For a unit quaternion the conjugate is the inverse.
            pass.view = glm::mat4_cast(glm::conjugate(pass.rotation)) * glm::translate(Matrix4(1.0f), -pass.eye);
            pass.projection = EyeProjection(e, nearPlane, farPlane);
        }
        RenderCamera(world, *c, eyePasses);
    }
    // Overlays come after the last camera, so no later camera can paint over them. Each eye gets
    // the same screen fractions.
    for (const EyeView& e : eyes) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, e.framebuffer);
        gl.Viewport(0, 0, e.width, e.height);
        DrawOverlays(world);
    }
    EndFrame();
}

// Gathers what is visible to any pass, sorts it, uploads instance and sprite data once, then
// repeats only the draw calls per pass. `passes` must not be empty: the eye average divides by its
// size and the sprites read the first entry. On return the state is back to what the next camera
// expects.
void GLRenderer::Impl::RenderCamera(World& world, Camera& camera, std::span<const Pass> passes) {
    ++stats.cameras;
    RenderRegistry& registry = RenderRegistry::Of(world);
    RenderSettings& settings = world.GetOrCreate<RenderSettings>();
    frusta.clear();
    Vector3 eye(0.0f);
    for (const Pass& pass : passes) {
        frusta.emplace_back(pass.projection * pass.view);
        eye += pass.eye;
    }
    // Distances and the nearest lights are measured from between the eyes.
    eye /= static_cast<float>(passes.size());
    // One eye seeing an object is enough to keep it, because the gathered lists serve all passes.
    auto seen = [&](const Bounds& b) {
        for (const Frustum& f : frusta)
            if (f.Intersects(b)) return true;
        return false;
    };

    // What the camera sees.
    opaque.clear();
    transparent.clear();
    onTop.clear();
    for (const MeshRenderer* r : registry.meshRenderers) {
        const Mesh* m = r->mesh.get();
        // Skipped without being counted as culled; the statistic covers only objects that fail the
        // frustum test.
        if (!m || m->indices.empty() || !camera.Sees(r->gameObject().layer)) continue;
        Bounds b = r->bounds();
        if (!seen(b)) {
            ++stats.culled;
            continue;
        }
        const Material* mat = r->sharedMaterial() ? r->sharedMaterial().get() : &defaultMaterial;
        Shader::Model model = Shader::ModelOf(mat->shader);
        const char* sampled = SampledProperty(*mat);
        // The texture is kept as a pointer to the material's own slot, null when it samples
        // nothing. TextureKey and TextureName both test for that.
        DrawItem item{r,
                      m,
                      mat,
                      sampled ? &mat->GetTexture(sampled) : nullptr,
                      glm::distance(eye, b.center),
                      static_cast<std::uint8_t>(model == Shader::Model::Lit),
                      static_cast<std::uint8_t>(mat->renderMode)};
        (mat->alwaysOnTop ? onTop : mat->transparent() ? transparent : opaque).push_back(item);
    }
    // Puts items that can share a draw call next to each other: same lighting, mesh and texture.
    // The material comes after these because its values travel per instance and do not split a
    // batch, so cubes with one mesh and texture but three colours still take a single draw when
    // their render modes agree. The creation index settles ties the same way each frame.
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.lit != b.lit) return a.lit > b.lit;
        if (a.mesh != b.mesh) return a.mesh->id() < b.mesh->id();
        if (TextureKey(a) != TextureKey(b)) return TextureKey(a) < TextureKey(b);
        // std::less gives unrelated pointers a proper order, which a plain < does not guarantee.
        if (a.material != b.material) return std::less<const Material*>()(a.material, b.material);
        return a.renderer->creationIndex() < b.renderer->creationIndex();
    });
    // Blending needs the farther surface drawn first. The distance is to the centre of the bounds,
    // so the order holds between objects but not inside one.
    auto backToFront = [](const DrawItem& a, const DrawItem& b) {
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.renderer->creationIndex() < b.renderer->creationIndex();
    };
    std::sort(transparent.begin(), transparent.end(), backToFront);
    std::sort(onTop.begin(), onTop.end(), backToFront);

    // Lights: the brightest directional ones, the nearest point ones.
    directional.clear();
    points.clear();
    for (const Light* l : registry.lights) (l->type == Light::Type::Directional ? directional : points).push_back(l);
    auto brighter = [](const Light* a, const Light* b) {
        return a->intensity != b->intensity ? a->intensity > b->intensity : a->creationIndex() < b->creationIndex();
    };
    std::sort(directional.begin(), directional.end(), brighter);
    auto nearer = [&](const Light* a, const Light* b) {
        float da = glm::distance(eye, a->transform().position()), db = glm::distance(eye, b->transform().position());
        return da != db ? da < db : a->creationIndex() < b->creationIndex();
    };
    // Three limits apply: the lights that exist, the length of the shader's arrays and the quality
    // setting.
    const int pointCount = std::min({static_cast<int>(points.size()), kMaxPoint, QualitySettings::maxPointLights()});
    // Orders only the front of the list that will be used; the remainder stays in no particular
    // order and is not read.
    std::partial_sort(points.begin(), points.begin() + pointCount, points.end(), nearer);
    const int directionalCount = std::min(static_cast<int>(directional.size()), kMaxDirectional);

    // Zero-filled so that the full arrays can be sent whatever the count; the shader's loops stop
    // at the count and never read the unused tail.
    float dirDirection[kMaxDirectional * 3] = {}, dirColor[kMaxDirectional * 3] = {};
    for (int i = 0; i < directionalCount; ++i) {
        const Light& l = *directional[static_cast<std::size_t>(i)];
        // Points the way the light travels; the shader negates it to get the direction towards the
        // light, and needs it at unit length.
        Vector3 d = glm::normalize(l.transform().forward());
        for (int k = 0; k < 3; ++k) dirDirection[i * 3 + k] = d[k];
        dirColor[i * 3 + 0] = l.color.r * l.intensity;
        dirColor[i * 3 + 1] = l.color.g * l.intensity;
        dirColor[i * 3 + 2] = l.color.b * l.intensity;
    }
    float pointPosition[kMaxPoint * 4] = {}, pointColor[kMaxPoint * 3] = {};
    for (int i = 0; i < pointCount; ++i) {
        const Light& l = *points[static_cast<std::size_t>(i)];
        Vector3 p = l.transform().position();
        pointPosition[i * 4 + 0] = p.x;
        pointPosition[i * 4 + 1] = p.y;
        pointPosition[i * 4 + 2] = p.z;
        // The shader divides by the range, so a range of 0 is raised to a small positive one.
        pointPosition[i * 4 + 3] = std::max(1e-3f, l.range);
        pointColor[i * 3 + 0] = l.color.r * l.intensity;
        pointColor[i * 3 + 1] = l.color.g * l.intensity;
        pointColor[i * 3 + 2] = l.color.b * l.intensity;
    }
    const float fogColor[3] = {settings.fogColor.r, settings.fogColor.g, settings.fogColor.b};
    // Packed as the shaders unpack it: start, end, and an on flag that they compare with 0.5.
    const float fog[3] = {settings.fogStartDistance, settings.fogEndDistance, settings.fog ? 1.0f : 0.0f};
    const float ambient[3] = {settings.ambientLight.r, settings.ambientLight.g, settings.ambientLight.b};

    // Per-instance values, opaque then transparent, each material read once per run of equal materials.
    instances.clear();
    // Carries over between the three build calls, so `values` stays valid when one list ends and
    // the next begins with the same material.
    const Material* last = nullptr;
    Instance values{};
    auto build = [&](const std::vector<DrawItem>& items) {
        for (const DrawItem& item : items) {
            if (item.material != last) {
                last = item.material;
                const Material& m = *item.material;
                Color albedo = m.albedo();
                // For the Particles model a "_TintColor" replaces the albedo; other models ignore
                // the property here.
                if (Shader::ModelOf(m.shader) == Shader::Model::Particles && m.HasColor("_TintColor"))
                    albedo = m.GetColor("_TintColor");
                Put(values.color, albedo);
                Put(values.emission, m.HasColor("_EmissionColor") ? m.GetColor("_EmissionColor") : Color::Clear());
                // The emission's alpha is unused: it carries the dissolve level.
                values.emission[3] = m.HasFloat("_Level") ? std::clamp(m.GetFloat("_Level"), 0.0f, 1.0f) : 0.0f;
                Put(values.specular, m.HasColor("_SpecColor") ? m.GetColor("_SpecColor") : Color::Clear());
                // Overwrites the alpha that Put has just written, so it must come after it.
                values.specular[3] = SpecularExponent(m);
                const char* sampled = SampledProperty(m);
                const Vector2 scale = sampled ? m.GetTextureScale(sampled) : Vector2(1, 1);
                const Vector2 offset = sampled ? m.GetTextureOffset(sampled) : Vector2(0, 0);
                values.uvTransform[0] = scale.x;
                values.uvTransform[1] = scale.y;
                values.uvTransform[2] = offset.x;
                values.uvTransform[3] = offset.y;
            }
            // The transform differs per renderer, so the matrix is written for each item even when
            // the material is unchanged.
            std::memcpy(values.model, glm::value_ptr(item.renderer->transform().localToWorldMatrix()),
                        sizeof values.model);
            instances.push_back(values);
        }
    };
    // This order fixes where each list starts, and the `base` arguments of DrawMeshes further down
    // depend on it. With 10 opaque and 4 transparent items, transparent starts at 10 and onTop at
    // 14.
    build(opaque);
    build(transparent);
    build(onTop);
    Stream(gl, instanceBuffer, instanceCapacity, instances);
    sprites.clear();
    // Has to run before BuildSprites, which appends after the text and takes textEnd as its
    // starting point.
    BuildText(world, camera, frusta);
    // Particle quads are turned to the first pass only and shared by the rest, so both eyes look
    // at the same geometry.
    BuildSprites(camera, passes[0].rotation, eye);
    if (!sprites.empty()) Stream(gl, spriteBuffer, spriteCapacity, sprites);

    for (const Pass& pass : passes) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, pass.framebuffer);
        gl.Viewport(0, 0, pass.width, pass.height);
        const Matrix4 viewProjection = pass.projection * pass.view;
        const float eyeArray[3] = {pass.eye.x, pass.eye.y, pass.eye.z};
        // The depth mask applies to glClear too; with writing off the depth buffer would keep its
        // old contents.
        gl.DepthMask(GL_TRUE);
        gl.ClearDepth(1);
        const Color& bg = camera.backgroundColor;
        const Material* skybox = camera.skybox ? camera.skybox.get() : settings.skybox.get();
        // With the Skybox flag but no skybox on the camera or in the settings, the background
        // colour is used instead.
        bool drawSky = camera.clearFlags == Camera::ClearFlags::Skybox && skybox;
        switch (camera.clearFlags) {
            case Camera::ClearFlags::Skybox:
            case Camera::ClearFlags::SolidColor:
                gl.ClearColor(bg.r, bg.g, bg.b, 1);
                // The sky triangle covers each pixel, so clearing the colour before it would be
                // wasted.
                gl.Clear((drawSky ? 0 : GL_COLOR_BUFFER_BIT) | GL_DEPTH_BUFFER_BIT);
                break;
            case Camera::ClearFlags::Depth:
                gl.Clear(GL_DEPTH_BUFFER_BIT);
                break;
            case Camera::ClearFlags::Nothing:
                break;
        }
        if (drawSky) {
            RenderSettings::SkyColors sc = RenderSettings::SkyColorsOf(*skybox);
            gl.UseProgram(skyProgram);
            // Turns clip positions back into world ones, from which the sky's vertex shader
            // derives its view rays.
            Matrix4 inverse = glm::inverse(viewProjection);
            gl.UniformMatrix4fv(sky.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
            const float top[3] = {sc.top.r, sc.top.g, sc.top.b};
            const float horizon[3] = {sc.horizon.r, sc.horizon.g, sc.horizon.b};
            gl.Uniform3fv(sky.top, 1, top);
            gl.Uniform3fv(sky.horizon, 1, horizon);
            // The sky neither tests nor writes depth, so whatever is drawn later lands in front of
            // it. The three settings are restored right after the draw.
            gl.Disable(GL_DEPTH_TEST);
            gl.Disable(GL_CULL_FACE);
            gl.DepthMask(GL_FALSE);
            gl.BindVertexArray(emptyVao);
            gl.DrawArrays(GL_TRIANGLES, 0, 3);
            ++stats.drawCalls;
            ++stats.triangles;
            gl.Enable(GL_CULL_FACE);
            gl.Enable(GL_DEPTH_TEST);
            gl.DepthMask(GL_TRUE);
        }
        // A picture in a texture stays opaque where the clear or the sky made it so: blended surfaces must not thin
        // its alpha.
        if (drawingInto) gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);

        gl.UseProgram(meshProgram);
        gl.UniformMatrix4fv(mesh.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        gl.Uniform3fv(mesh.cameraPosition, 1, eyeArray);
        gl.Uniform3fv(mesh.ambient, 1, ambient);
        gl.Uniform1i(mesh.directionalCount, directionalCount);
        gl.Uniform3fv(mesh.directionalDirection, kMaxDirectional, dirDirection);
        gl.Uniform3fv(mesh.directionalColor, kMaxDirectional, dirColor);
        gl.Uniform1i(mesh.pointCount, pointCount);
        gl.Uniform4fv(mesh.pointPositionRange, kMaxPoint, pointPosition);
        gl.Uniform3fv(mesh.pointColor, kMaxPoint, pointColor);
        gl.Uniform3fv(mesh.fogColor, 1, fogColor);
        gl.Uniform3fv(mesh.fog, 1, fog);
        gl.Disable(GL_BLEND);
        gl.DepthMask(GL_TRUE);
        DrawMeshes(opaque, false, 0);
        gl.Enable(GL_BLEND);
        // Blended surfaces still test against the opaque depth but do not write their own, so they
        // cannot hide one another or the text and sprites that follow.
        gl.DepthMask(GL_FALSE);
        DrawMeshes(transparent, true, opaque.size());

        // Uniforms belong to a program, so both get their values now and DrawTextAndSprites only
        // switches between them.
        for (GLuint p : {textProgram, particleProgram}) {
            gl.UseProgram(p);
            bool isText = p == textProgram;
            gl.UniformMatrix4fv(isText ? text.viewProjection : particle.viewProjection, 1, GL_FALSE,
                                glm::value_ptr(viewProjection));
            gl.Uniform3fv(isText ? text.cameraPosition : particle.cameraPosition, 1, eyeArray);
            gl.Uniform3fv(isText ? text.fogColor : particle.fogColor, 1, fogColor);
            gl.Uniform3fv(isText ? text.fog : particle.fog, 1, fog);
        }
        gl.Disable(GL_CULL_FACE);  // text and sprites show from both sides
        DrawTextAndSprites();
        gl.Enable(GL_CULL_FACE);
        if (!onTop.empty()) {
            // Screen effects just ahead of the eye stay visible even with a wall closer than they are.
            gl.UseProgram(meshProgram);
            gl.Disable(GL_DEPTH_TEST);
            // Blending is still on and depth writing still off from the transparent stage.
            DrawMeshes(onTop, true, opaque.size() + transparent.size());
            gl.Enable(GL_DEPTH_TEST);
        }
        // Restores what the next pass, camera or overlay starts from. The colour mask matters
        // most, since it would also hold back the alpha of the next clear.
        gl.DepthMask(GL_TRUE);
        gl.Disable(GL_BLEND);
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
}

// Walks a sorted list and draws each run of neighbours with equal mesh, lighting, mode and texture
// in one instanced call. Only neighbours are joined, so the back-to-front order of blended lists
// is kept. The caller has meshProgram in use and has set blending and depth.
void GLRenderer::Impl::DrawMeshes(const std::vector<DrawItem>& items, bool blended, std::size_t base) {
    std::size_t i = 0;
    // -1 matches no item, so the first run sets both uniforms, whatever an earlier call left in
    // the program.
    int lit = -1, mode = -1;
    while (i < items.size()) {
        const DrawItem& first = items[i];
        std::size_t j = i + 1;
        while (j < items.size() && items[j].mesh == first.mesh && items[j].lit == first.lit &&
               items[j].mode == first.mode && TextureKey(items[j]) == TextureKey(first))
            ++j;
        // Bound at every run: an upload in TextureName, or text in between, leaves another texture on unit 0.
        const GLuint texture = TextureName(first.texture);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, texture);
        if (first.lit != lit) {
            lit = first.lit;
            gl.Uniform1i(mesh.lit, lit);
        }
        if (first.mode != mode) {
            mode = first.mode;
            bool additive = mode == static_cast<int>(Material::RenderMode::Additive);
            gl.Uniform1i(mesh.additive, additive ? 1 : 0);
            // Additive keeps the whole background and adds to it; the other modes cover it by
            // alpha. The opaque list skips this, as blending is off for it.
            if (blended) gl.BlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        }
        // May unbind the vertex array and change the array buffer, so the two binds must follow
        // it.
        GpuMesh& gpu = Upload(first.renderer->mesh);
        gl.BindVertexArray(gpu.vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        // Plain GL 3.3 cannot start an instanced draw at a given instance, so the start goes into
        // the attribute pointers instead. For base 10 and i = 3 that is 13 * 128 = 1664 bytes. The
        // pointers are stored in the mesh's vertex array and therefore set anew for each run.
        const std::size_t offset = (base + i) * sizeof(Instance);
        const auto stride = static_cast<GLsizei>(sizeof(Instance));
        // Each vec4 column of the model matrix takes 16 bytes and a location of its own.
        for (GLuint c = 0; c < 4; ++c)
            gl.VertexAttribPointer(kModel + c, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset + 16 * c));
        gl.VertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset + 64));
        gl.VertexAttribPointer(kEmission, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset + 80));
        gl.VertexAttribPointer(kSpecular, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset + 96));
        gl.VertexAttribPointer(kUvTransform, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset + 112));
        const auto count = static_cast<GLsizei>(j - i);
        gl.DrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++stats.drawCalls;
        stats.instances += count;
        stats.triangles += static_cast<std::int64_t>(gpu.indexCount / 3) * count;
        i = j;
    }
}

// Lays out the visible texts, brings the atlas texture up to date, then turns the glyph quads into
// world-space triangles at the front of `sprites`. On an early return textEnd equals the start,
// which means no text to draw.
void GLRenderer::Impl::BuildText(World& world, const Camera& camera, std::span<const Frustum> frusta) {
    textEnd = sprites.size();
    if (!fontsReady) return;
    RenderRegistry& registry = RenderRegistry::Of(world);
    quads.clear();
    runs.clear();
    for (const TextMesh* t : registry.texts) {
        if (t->text.empty() || t->color.a <= 0 || !camera.Sees(t->gameObject().layer)) continue;
        const Matrix4& m = t->transform().localToWorldMatrix();
        std::size_t first = quads.size();
        // Appends to `quads`, and may rasterise new glyphs into the atlas. The size used for
        // culling is only known afterwards, which is why the layout comes before the visibility
        // test.
        layout.Layout(fonts, t->text, t->anchor, t->alignment, t->lineSpacing, quads);
        float em = t->emSize();
        // A block around the text, em sized, in the object's space: skip it when the camera cannot see it.
        const Bounds block =
            Bounds{{0, 0, 0}, {layout.width() * em + em, layout.height() * em + em, em}}.Transformed(m);
        if (std::none_of(frusta.begin(), frusta.end(), [&](const Frustum& f) { return f.Intersects(block); })) {
            // Takes back the quads this text has just appended; earlier runs keep their indices.
            quads.resize(first);
            continue;
        }
        // The quads are in em, so the scale is applied first and the object's transform after it.
        runs.push_back({first, quads.size() - first, m * glm::scale(Matrix4(1.0f), Vector3(em, em, em)), t->color});
    }
    if (quads.empty()) return;
    // Checked once after the last layout, so glyphs added by several texts cost a single upload.
    // The whole atlas is sent again, since its size may have changed as well.
    if (fonts.version() != atlasVersion) {
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, atlasTexture);
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, fonts.width(), fonts.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                      fonts.pixels());
        gl.GenerateMipmap(GL_TEXTURE_2D);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 3);  // deeper levels blur neighbours into each other
        atlasVersion = fonts.version();
        atlasWidth = fonts.width();
        atlasHeight = fonts.height();
    }
    // Quads carry atlas positions in pixels, which are divided by the size only now: in an atlas
    // 512 wide, pixel 128 becomes 0.25. Dividing during layout would go wrong if the atlas grew
    // for a later text.
    const float su = 1.0f / static_cast<float>(atlasWidth), sv = 1.0f / static_cast<float>(atlasHeight);
    for (const TextRun& run : runs) {
        for (std::size_t q = run.first; q < run.first + run.count; ++q) {
            const TextLayout::Quad& g = quads[q];
            const Vector3 corners[4] = {
                Vector3(run.matrix * Vector4(g.x0, g.y0, 0, 1)), Vector3(run.matrix * Vector4(g.x1, g.y0, 0, 1)),
                Vector3(run.matrix * Vector4(g.x1, g.y1, 0, 1)), Vector3(run.matrix * Vector4(g.x0, g.y1, 0, 1))};
            const float uv[4][2] = {
                {g.u0 * su, g.v0 * sv}, {g.u1 * su, g.v0 * sv}, {g.u1 * su, g.v1 * sv}, {g.u0 * su, g.v1 * sv}};
            // Two triangles, 0-1-2 and 0-2-3, share the diagonal of the quad, so one glyph takes
            // six vertices.
            for (int k : {0, 1, 2, 0, 2, 3})
                sprites.push_back({{corners[k].x, corners[k].y, corners[k].z},
                                   {uv[k][0], uv[k][1]},
                                   {run.color.r, run.color.g, run.color.b, run.color.a},
                                   0});
        }
    }
    textEnd = sprites.size();
}

// Appends particles as quads facing the camera and trails as ribbons facing the eye. The registry
// is walked twice, once per blend mode, so each mode forms one range that DrawTextAndSprites draws
// in a single call. Inside a range the order is registry order, not distance.
void GLRenderer::Impl::BuildSprites(const Camera& camera, const Quaternion& rotation, const Vector3& eye) {
    RenderRegistry& registry = RenderRegistry::Of(camera.world());
    const Vector3 right = rotation * Vector3(1, 0, 0), up = rotation * Vector3(0, 1, 0);
    // Alpha-blended sprites first, additive ones after them: [textEnd, split) and [split, end).
    std::size_t split = textEnd;
    for (int pass = 0; pass < 2; ++pass) {
        const bool additivePass = pass == 1;
        // Tells whether the sprite is additive; one without a material counts as additive.
        auto modeOf = [&](const MaterialPtr& m) { return !m || m->renderMode == Material::RenderMode::Additive; };
        for (const ParticleSystem* ps : registry.particleSystems) {
            if (ps->particleCount() == 0 || modeOf(ps->material) != additivePass ||
                !camera.Sees(ps->gameObject().layer))
                continue;
            const Material& mat = ps->material ? *ps->material : defaultSpriteMaterial;
            Color tint = mat.HasColor("_TintColor") ? mat.GetColor("_TintColor") : mat.albedo();
            const Matrix4& m = ps->transform().localToWorldMatrix();
            const ParticleSystem::Particle* p = ps->particles();
            for (int i = 0; i < ps->particleCount(); ++i) {
                // Positions simulated in world space are used as they are; others move with the
                // object. The size is not touched by the object's scale in either case.
                Vector3 c = ps->worldSpace ? p[i].position : Vector3(m * Vector4(p[i].position, 1));
                float h = p[i].size * 0.5f;
                Color col{p[i].color.r * tint.r, p[i].color.g * tint.g, p[i].color.b * tint.b, p[i].color.a * tint.a};
                const Vector3 corners[4] = {c - right * h - up * h, c + right * h - up * h, c + right * h + up * h,
                                            c - right * h + up * h};
                const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (int k : {0, 1, 2, 0, 2, 3})
                    sprites.push_back({{corners[k].x, corners[k].y, corners[k].z},
                                       {uv[k][0], uv[k][1]},
                                       {col.r, col.g, col.b, col.a},
                                       1});
            }
        }
        for (const TrailRenderer* tr : registry.trails) {
            if (modeOf(tr->material) != additivePass || !camera.Sees(tr->gameObject().layer)) continue;
            int n = tr->positionCount();
            Vector3 head = tr->transform().position();
            // Extends the ribbon to the object itself, whose newest recorded point may lag behind.
            // It is left out when the two nearly coincide, as a segment of no length has no
            // direction.
            bool withHead = tr->emitting && (n == 0 || glm::distance(tr->GetPosition(n - 1), head) > 1e-4f);
            int total = n + (withHead ? 1 : 0);
            // One point makes no segment, and u further down divides by total - 1.
            if (total < 2) continue;
            const Material& mat = tr->material ? *tr->material : defaultSpriteMaterial;
            Color tint = mat.HasColor("_TintColor") ? mat.GetColor("_TintColor") : mat.albedo();
            const float now = Time::time();
            auto point = [&](int i) { return i < n ? tr->GetPosition(i) : head; };
            // 1 at the object, 0 where a point is about to expire.
            auto freshness = [&](int i) {
                // A trail time of 2 and a point 0.5 old give 1 - 0.25 = 0.75. The lower bound on
                // the time avoids dividing by zero, and the head counts as fresh.
                return i < n ? std::clamp(1 - (now - tr->GetPointTime(i)) / std::max(1e-3f, tr->time), 0.0f, 1.0f)
                             : 1.0f;
            };
            Vector3 prevA{}, prevB{};
            Color prevColor{};
            float prevU = 0;
            for (int i = 0; i < total; ++i) {
                Vector3 p = point(i);
                // Uses the neighbours on both sides, which smooths the corners; at either end the
                // clamped index makes it the single adjoining segment.
                Vector3 tangent = point(std::min(i + 1, total - 1)) - point(std::max(i - 1, 0));
                // Perpendicular both to the trail and to the line of sight, so the ribbon shows
                // its full width to the eye.
                Vector3 side = glm::cross(tangent, eye - p);
                float len = glm::length(side);
                // The cross product vanishes when the trail runs straight at the eye or its
                // neighbours coincide; the camera's right then replaces a division by zero.
                side = len > 1e-6f ? side / len : right;
                float f = freshness(i);
                // Runs from endWidth at the oldest points to startWidth at the object: with start
                // 1, end 0 and f = 0.75 the half width is 0.375. The colour below blends the same
                // way.
                float halfWidth = 0.5f * (tr->endWidth + (tr->startWidth - tr->endWidth) * f);
                Color c{tr->endColor.r + (tr->startColor.r - tr->endColor.r) * f,
                        tr->endColor.g + (tr->startColor.g - tr->endColor.g) * f,
                        tr->endColor.b + (tr->startColor.b - tr->endColor.b) * f,
                        tr->endColor.a + (tr->startColor.a - tr->endColor.a) * f};
                c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
                Vector3 a = p - side * halfWidth, b = p + side * halfWidth;
                float u = static_cast<float>(i) / static_cast<float>(total - 1);
                // The first point only sets the previous edge. Each later one closes a quad with
                // it, so n points make n - 1 segments. v is 0 on one edge and 1 on the other, from
                // which the fragment shader fades both.
                if (i > 0) {
                    const SpriteVertex v[4] = {{{prevA.x, prevA.y, prevA.z},
                                                {prevU, 0},
                                                {prevColor.r, prevColor.g, prevColor.b, prevColor.a},
                                                0},
                                               {{prevB.x, prevB.y, prevB.z},
                                                {prevU, 1},
                                                {prevColor.r, prevColor.g, prevColor.b, prevColor.a},
                                                0},
                                               {{b.x, b.y, b.z}, {u, 1}, {c.r, c.g, c.b, c.a}, 0},
                                               {{a.x, a.y, a.z}, {u, 0}, {c.r, c.g, c.b, c.a}, 0}};
                    for (int k : {0, 1, 2, 0, 2, 3}) sprites.push_back(v[k]);
                }
                prevA = a;
                prevB = b;
                prevColor = c;
                prevU = u;
            }
        }
        // The end of the alpha-blended pass is where the additive range begins.
        if (pass == 0) split = sprites.size();
    }
    spriteSplit = split;
}

// Draws the three ranges of the shared sprite buffer. RenderCamera has already uploaded the
// vertices, set the uniforms of both programs and turned culling off.
void GLRenderer::Impl::DrawTextAndSprites() {
    if (textEnd > 0) {
        gl.UseProgram(textProgram);
        gl.ActiveTexture(GL_TEXTURE0);
        // Mesh drawing left some other texture on unit 0.
        gl.BindTexture(GL_TEXTURE_2D, atlasTexture);
        gl.Uniform1i(text.atlas, 0);
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.DepthMask(GL_FALSE);
        gl.BindVertexArray(spriteVao);
        gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(textEnd));
        ++stats.drawCalls;
        stats.triangles += static_cast<std::int64_t>(textEnd / 3);
    }
    // Nothing but text, or nothing at all: the particle program is not needed.
    if (sprites.size() == textEnd) return;
    gl.UseProgram(particleProgram);
    gl.BindVertexArray(spriteVao);
    gl.Enable(GL_BLEND);
    gl.DepthMask(GL_FALSE);
    // Row 0 is the alpha-blended range and row 1 the additive one, so the row number also serves
    // as the uAdditive value.
    const std::size_t ranges[2][2] = {{textEnd, spriteSplit}, {spriteSplit, sprites.size()}};
    for (int pass = 0; pass < 2; ++pass) {
        auto [from, to] = std::pair(ranges[pass][0], ranges[pass][1]);
        if (from == to) continue;
        gl.Uniform1i(particle.additive, pass);
        gl.BlendFunc(GL_SRC_ALPHA, pass == 1 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        // The indices count vertices, six per quad, so dividing by 3 gives triangles.
        gl.DrawArrays(GL_TRIANGLES, static_cast<GLint>(from), static_cast<GLsizei>(to - from));
        ++stats.drawCalls;
        stats.triangles += static_cast<std::int64_t>((to - from) / 3);
    }
}

// Collects full-screen canvas groups and image rectangles and draws them, in creation order, into
// the framebuffer and viewport bound by the caller. The list is rebuilt for each call, so once per
// eye in RenderEyes.
void GLRenderer::Impl::DrawOverlays(World& world) {
    RenderRegistry& registry = RenderRegistry::Of(world);
    overlays.clear();
    for (const CanvasGroup* g : registry.canvasGroups) {
        Color c = g->color;
        // The group's alpha multiplies the colour's own; a fully transparent group is dropped
        // instead of drawn.
        c.a *= std::clamp(g->alpha, 0.0f, 1.0f);
        if (c.a > 0) overlays.push_back({g->creationIndex(), c, {0, 0}, {1, 1}});
    }
    for (const Image* img : registry.images) {
        Vector2 lo, hi;
        img->FilledRect(lo, hi);
        // A rectangle without area, such as an image filled to nothing, is dropped as well.
        if (img->color.a > 0 && hi.x > lo.x && hi.y > lo.y)
            overlays.push_back({img->creationIndex(), img->color, lo, hi});
    }
    if (overlays.empty()) return;
    // Groups and images were appended as two separate blocks; sorting by creation index mixes them
    // into one stack.
    std::sort(overlays.begin(), overlays.end(), [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
    gl.UseProgram(overlayProgram);
    gl.BindVertexArray(emptyVao);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const Overlay& o : overlays) {
        // Screen fractions from 0 to 1 become clip coordinates from -1 to 1, so 0.25 maps to -0.5
        // and 0.5 to the centre.
        const float rect[4] = {o.min.x * 2 - 1, o.min.y * 2 - 1, o.max.x * 2 - 1, o.max.y * 2 - 1};
        const float color[4] = {o.color.r, o.color.g, o.color.b, std::min(1.0f, o.color.a)};
        gl.Uniform4fv(overlay.rect, 1, rect);
        gl.Uniform4fv(overlay.color, 1, color);
        gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ++stats.drawCalls;
        stats.triangles += 2;
    }
    // Returns to the state set by BeginFrame, which the next eye or frame builds on.
    gl.Disable(GL_BLEND);
    gl.Enable(GL_DEPTH_TEST);
    gl.Enable(GL_CULL_FACE);
}

GLRenderer::GLRenderer() : impl_(std::make_unique<Impl>()) {}
// Frees GL objects, so the context has to be current when the renderer is destroyed, unless
// Shutdown was called earlier.
GLRenderer::~GLRenderer() { Shutdown(); }

// Calling it again on a running renderer changes nothing and ignores the new loader. After a
// failure the renderer holds no GL objects and its drawing calls do nothing.
bool GLRenderer::Initialize(GLProcLoader loader, std::string& error) {
    if (impl_->ready) return true;
    if (impl_->Initialize(loader, error)) return true;
    impl_->Shutdown();  // whatever was made before the failure
    return false;
}

void GLRenderer::Shutdown() { impl_->Shutdown(); }
bool GLRenderer::initialized() const { return impl_->ready; }
void GLRenderer::Render(World& world, int width, int height) { impl_->Render(world, width, height); }
void GLRenderer::RenderEyes(World& world, std::span<const EyeView> eyes) { impl_->RenderEyes(world, eyes); }

// Copies a finished eye picture into another framebuffer, usually a window, so it belongs after
// RenderEyes. An eye of 1000 x 1000 shown in 800 x 500 gets scale 0.5 and becomes 500 x 500,
// starting at x = 150 with black bars on both sides.
void GLRenderer::Mirror(const EyeView& eye, unsigned framebuffer, int width, int height) {
    Impl& i = *impl_;
    if (!i.ready || eye.width <= 0 || eye.height <= 0 || width <= 0 || height <= 0) return;
    // The eye's whole picture, as large as fits, centred on black.
    const float scale = std::min(static_cast<float>(width) / static_cast<float>(eye.width),
                                 static_cast<float>(height) / static_cast<float>(eye.height));
    const int w = static_cast<int>(static_cast<float>(eye.width) * scale);
    const int h = static_cast<int>(static_cast<float>(eye.height) * scale);
    const int x = (width - w) / 2, y = (height - h) / 2;
    i.gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    i.gl.Viewport(0, 0, width, height);
    // Both the clear and the blit obey the scissor rectangle, and the clear also obeys the colour
    // mask.
    i.gl.Disable(GL_SCISSOR_TEST);
    i.gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    i.gl.ClearColor(0, 0, 0, 1);
    i.gl.Clear(GL_COLOR_BUFFER_BIT);
    // Only the read side changes; the draw side stays on the target, so the blit goes from the one
    // to the other. Linear filtering is allowed here because only colour is copied.
    i.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, eye.framebuffer);
    i.gl.BlitFramebuffer(0, 0, eye.width, eye.height, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // Binds the target for reading as well, so the eye's framebuffer does not stay attached to
    // later reads.
    i.gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}
bool GLRenderer::ReadTexture(const TexturePtr& texture, std::vector<std::uint8_t>& out) {
    return impl_->ReadTexture(texture, out);
}
// Covers the latest Render or RenderEyes call, target cameras included; each of those calls starts
// again from zero.
RenderStats GLRenderer::stats() const { return impl_->stats; }
std::string GLRenderer::rendererName() const { return impl_->name; }
// Null when the fonts could not be started. The atlas belongs to the renderer, so the pointer must
// not outlive it.
FontAtlas* GLRenderer::fonts() { return impl_->fontsReady ? &impl_->fonts : nullptr; }

}  // namespace platform
