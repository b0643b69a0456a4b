#pragma once
// The frame renderer's GLSL bodies (the device adds the #version header and precision lines).
// Uniform blocks are vec4 arrays named vs_params and fs_params, the device's convention.
namespace engine::gpu::shaders {

// Meshes, pre-transformed to world space on the CPU: cartoon shading (wrap light in two soft
// bands plus a rim), or the flat ID colour in ID mode.
inline constexpr const char* MeshVertex = R"(
uniform vec4 vs_params[4];  // view-projection, columns
in vec3 position;
in vec3 normal;
in vec4 color0;
out vec3 v_normal;
out vec3 v_world;
out vec4 v_color;
void main() {
  mat4 viewProjection = mat4(vs_params[0], vs_params[1], vs_params[2], vs_params[3]);
  v_normal = normal;
  v_world = position;
  v_color = color0;
  gl_Position = viewProjection * vec4(position, 1.0);
}
)";

inline constexpr const char* MeshFragment = R"(
uniform vec4 fs_params[5];  // light direction, light colour * intensity, ambient, eye, mode
in vec3 v_normal;
in vec3 v_world;
in vec4 v_color;
out vec4 frag_color;
void main() {
  if (fs_params[4].x > 0.5) {
    frag_color = v_color;
    return;
  }
  vec3 n = normalize(v_normal);
  vec3 toLight = -normalize(fs_params[0].xyz);
  float wrap = clamp((dot(n, toLight) + 0.35) / 1.35, 0.0, 1.0);
  float band = smoothstep(0.28, 0.36, wrap) * 0.55 + smoothstep(0.72, 0.80, wrap) * 0.45;
  vec3 toEye = normalize(fs_params[3].xyz - v_world);
  float rim = pow(1.0 - clamp(dot(n, toEye), 0.0, 1.0), 3.0) * 0.35;
  vec3 lit = v_color.rgb * (fs_params[2].rgb + fs_params[1].rgb * (0.35 + 0.65 * band));
  frag_color = vec4(lit + vec3(rim), v_color.a);
}
)";

// Textured, unlit quads in world space (particles, 3D text, world-space UI) or canvas pixels
// (the UI), sampling the atlas page.
inline constexpr const char* QuadVertex = R"(
uniform vec4 vs_params[4];  // projection of the quad space, columns
in vec3 position;
in vec2 texcoord0;
in vec4 color0;
out vec2 v_uv;
out vec4 v_color;
void main() {
  mat4 projection = mat4(vs_params[0], vs_params[1], vs_params[2], vs_params[3]);
  v_uv = texcoord0;
  v_color = color0;
  gl_Position = projection * vec4(position, 1.0);
}
)";

inline constexpr const char* QuadFragment = R"(
uniform sampler2D page;
uniform vec4 fs_params[1];  // mode: x = 1 draws the vertex colour wherever the texel shows
in vec2 v_uv;
in vec4 v_color;
out vec4 frag_color;
void main() {
  vec4 texel = texture(page, v_uv);
  if (fs_params[0].x > 0.5) {
    if (texel.a * v_color.a < 0.5) discard;
    frag_color = vec4(v_color.rgb, 1.0);
    return;
  }
  frag_color = texel * v_color;
}
)";

// The procedural sky on a full-screen triangle: ground below the horizon, a gradient above.
inline constexpr const char* SkyVertex = R"(
in vec2 position;
out vec2 v_ndc;
void main() {
  v_ndc = position;
  gl_Position = vec4(position, 1.0, 1.0);
}
)";

inline constexpr const char* SkyFragment = R"(
uniform vec4 fs_params[8];  // inverse view-projection (4), top, horizon, ground, exposure
in vec2 v_ndc;
out vec4 frag_color;
void main() {
  mat4 inverseViewProjection = mat4(fs_params[0], fs_params[1], fs_params[2], fs_params[3]);
  vec4 near = inverseViewProjection * vec4(v_ndc, -1.0, 1.0);
  vec4 far = inverseViewProjection * vec4(v_ndc, 1.0, 1.0);
  vec3 direction = normalize(far.xyz / far.w - near.xyz / near.w);
  float up = direction.y;
  vec3 sky = mix(fs_params[5].rgb, fs_params[4].rgb, pow(clamp(up, 0.0, 1.0), 0.6));
  vec3 ground = mix(fs_params[5].rgb, fs_params[6].rgb, clamp(-up * 4.0, 0.0, 1.0));
  frag_color = vec4((up >= 0.0 ? sky : ground) * fs_params[7].x, 1.0);
}
)";

// Present: the target scaled onto the drawable.
inline constexpr const char* BlitVertex = R"(
in vec2 position;
out vec2 v_uv;
void main() {
  v_uv = position * 0.5 + 0.5;
  gl_Position = vec4(position, 0.0, 1.0);
}
)";

inline constexpr const char* BlitFragment = R"(
uniform sampler2D target;
in vec2 v_uv;
out vec4 frag_color;
void main() {
  frag_color = texture(target, v_uv);
}
)";

}  // namespace engine::gpu::shaders
