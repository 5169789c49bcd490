/*
 * Keeps enabled mesh renderers listed for Gather(); the registry holds raw pointers, so OnDisable
 * must unlist them.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/render/registry.h"

namespace engine {

void MeshRenderer::OnEnable() { Registry<MeshRenderer>::Add(this); }
void MeshRenderer::OnDisable() { Registry<MeshRenderer>::Remove(this); }

}  // namespace engine
