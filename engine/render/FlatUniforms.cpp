/*
 * Rewrites a pair of shader sources as text, so that plain uniforms of the fragment stage arrive
 * as flat inputs from the vertex stage. One pass over the fragment's lines swaps the matching
 * declarations and collects their names; a second pass over those names builds the vertex stage's
 * declarations and copies. The vertex code's own main is renamed and called from a new one, which
 * makes the copies.
 */
#include "engine/render/FlatUniforms.h"

#include <cctype>
#include <sstream>
#include <vector>

namespace engine {

namespace {
struct HandedUniform {
  std::string type, name;
};

// Types a flat output can carry (a boolean cannot be one).
bool Plain(const std::string& type) {
  static const char* const kTypes[] = {"float", "int",   "uint",  "vec2",  "vec3",  "vec4", "ivec2", "ivec3",
                                       "ivec4", "uvec2", "uvec3", "uvec4", "mat2", "mat3",  "mat4"};
  for (const char* t : kTypes)
    if (type == t) return true;
  return false;
}

// Turns down names such as "uBones[4]", which keeps array uniforms from being rewritten.
bool Identifier(const std::string& s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// `line` as "uniform TYPE NAME;" (any spacing), or false.
bool UniformLine(const std::string& line, HandedUniform& out) {
  std::istringstream words(line);
  std::string keyword, type, name, rest;
  if (!(words >> keyword >> type >> name) || keyword != "uniform") return false;
  // Accepts both "uName;" and "uName ;". The name cannot be empty here, since the read above
  // succeeded.
  if (name.back() == ';') name.pop_back();
  else if (!(words >> rest) || rest != ";") return false;
  if (words >> rest) return false;  // anything after the semicolon
  out = {type, name};
  return Identifier(name);
}

size_t CountOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// A uniform both stages declare must not be declared a second time in the vertex stage.
bool Declares(const std::string& vertex, const std::string& name) {
  std::istringstream lines(vertex);
  HandedUniform u;
  for (std::string line; std::getline(lines, line);)
    if (UniformLine(line, u) && u.name == name) return true;
  return false;
}
}  // namespace

StageSources HandUniformsToFragments(const std::string& vertex, const std::string& fragment) {
  const std::string kMain = "void main()";
  if (CountOf(vertex, kMain) != 1) return {vertex, fragment};
  std::vector<HandedUniform> handed;
  std::string newFragment;
  std::istringstream lines(fragment);
  for (std::string line; std::getline(lines, line);) {
    HandedUniform u;
    if (UniformLine(line, u) && Plain(u.type)) {
      // For example, "uniform vec3 uSun;" becomes "flat in vec3 flat_uSun;" followed by "#define
      // uSun flat_uSun".
      handed.push_back(u);
      // The fragment's code goes on naming the uniform; the preprocessor reads the input.
      newFragment += "flat in " + u.type + " flat_" + u.name + ";\n#define " + u.name + " flat_" + u.name + "\n";
    } else {
      newFragment += line + "\n";
    }
  }
  if (handed.empty()) return {vertex, fragment};
  std::string head, copies;
  for (const HandedUniform& u : handed) {
    if (!Declares(vertex, u.name)) head += "uniform " + u.type + " " + u.name + ";\n";
    head += "flat out " + u.type + " flat_" + u.name + ";\n";
    copies += " flat_" + u.name + " = " + u.name + ";";
  }
  std::string newVertex = vertex;
  newVertex.replace(newVertex.find(kMain), kMain.size(), "void VertexStage()");
  // The declarations go first because the new main and the vertex code both need them in scope.
  newVertex = head + newVertex + "\nvoid main() { VertexStage();" + copies + " }\n";
  return {newVertex, newFragment};
}

}  // namespace engine
