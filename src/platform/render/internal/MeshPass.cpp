#include "platform/render/internal/MeshPass.h"

#include "platform/render/internal/Shaders.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

namespace dv {

MeshPass::~MeshPass() {
    for (GpuMesh& m : meshes_) Release(m);
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
}

bool MeshPass::Init(std::string& outError) {
    if (!program_.Build(Shaders::MESH_VERTEX, Shaders::MESH_FRAGMENT, outError)) return false;
    glGenBuffers(1, &instanceBuffer_);
    return true;
}

void MeshPass::Upload(GpuMesh& gpu, const Mesh& mesh) {
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, color)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
        for (GLuint location = 3; location <= 10; ++location) {
            glEnableVertexAttribArray(location);
            glVertexAttribDivisor(location, 1);
        }
    }
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    // Indices past the vertex list would read outside the buffer; such a mesh draws nothing.
    bool valid =
        std::all_of(mesh.indices.begin(), mesh.indices.end(), [&](uint32_t i) { return i < mesh.vertices.size(); });
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    gpu.indexCount = valid ? static_cast<GLsizei>(mesh.indices.size() / 3 * 3) : 0;
    const MeshBounds box = mesh.ComputeBounds();
    gpu.bounds.center = box.Center();
    gpu.bounds.radius = 0.0f;
    for (const Vertex& v : mesh.vertices)
        gpu.bounds.radius = std::max(gpu.bounds.radius, glm::distance(v.position, gpu.bounds.center));
    glBindVertexArray(0);
}

void MeshPass::Release(GpuMesh& gpu) {
    if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
    if (gpu.vertexBuffer) glDeleteBuffers(1, &gpu.vertexBuffer);
    if (gpu.indexBuffer) glDeleteBuffers(1, &gpu.indexBuffer);
    gpu = {};
}

uint32_t MeshPass::Add(const Mesh& mesh) {
    uint32_t id;
    if (!freeIds_.empty()) {
        id = freeIds_.back();
        freeIds_.pop_back();
    } else {
        meshes_.emplace_back();
        id = static_cast<uint32_t>(meshes_.size());
    }
    GpuMesh& gpu = meshes_[id - 1];
    Upload(gpu, mesh);
    gpu.live = true;
    return id;
}

void MeshPass::Update(uint32_t id, const Mesh& mesh) {
    if (Has(id)) Upload(meshes_[id - 1], mesh);
}

void MeshPass::Remove(uint32_t id) {
    if (!Has(id)) return;
    Release(meshes_[id - 1]);
    freeIds_.push_back(id);
}

bool MeshPass::Has(uint32_t id) const { return id >= 1 && id <= meshes_.size() && meshes_[id - 1].live; }

void MeshPass::Begin() {
    opaque_.clear();
    transparent_.clear();
}

void MeshPass::Submit(uint32_t id, const Matrix4& model, Color tint) {
    if (!Has(id) || meshes_[id - 1].indexCount == 0 || tint.a <= 0.0f) return;
    (tint.a < 1.0f ? transparent_ : opaque_).push_back({id, model, tint, 0.0f});
}

MeshPass::InstanceData MeshPass::MakeInstance(const Submission& s) {
    InstanceData d;
    std::memcpy(d.model, glm::value_ptr(s.model), sizeof(d.model));
    glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(s.model)));
    std::memcpy(d.normal, glm::value_ptr(normal), sizeof(d.normal));
    d.tint[0] = s.tint.r;
    d.tint[1] = s.tint.g;
    d.tint[2] = s.tint.b;
    d.tint[3] = s.tint.a;
    return d;
}

void MeshPass::DrawRuns(const std::vector<Submission>& list, size_t firstInstance, RenderStats& stats) {
    size_t i = 0;
    while (i < list.size()) {
        size_t end = i + 1;
        while (end < list.size() && list[end].mesh == list[i].mesh) ++end;
        const GpuMesh& gpu = meshes_[list[i].mesh - 1];
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        const size_t base = (firstInstance + i) * sizeof(InstanceData);
        auto at = [&](size_t offset) { return reinterpret_cast<void*>(base + offset); };
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                  at(offsetof(InstanceData, model) + c * 16));
        for (GLuint c = 0; c < 3; ++c)
            glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                  at(offsetof(InstanceData, normal) + c * 12));
        glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), at(offsetof(InstanceData, tint)));
        GLsizei count = static_cast<GLsizei>(end - i);
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr, count);
        stats.drawCalls += 1;
        stats.meshInstances += count;
        stats.triangles += gpu.indexCount / 3 * count;
        i = end;
    }
}

void MeshPass::Prepare(const FrameConstants& frame, RenderStats& stats) {
    if (opaque_.empty() && transparent_.empty()) return;
    const RenderSettings& look = frame.settings;
    // With fog the sky's colour, everything past the fog's end is drawn as sky.
    const bool fogIsSky = look.fogEnabled && look.fogColor.r == look.clearColor.r &&
                          look.fogColor.g == look.clearColor.g && look.fogColor.b == look.clearColor.b;
    const ViewVolume volume(frame.projection * frame.view, frame.cameraPosition, frame.bendStrength,
                            fogIsSky ? look.fogEnd : 0.0f);
    auto hidden = [&](Submission& s) {
        const BoundingSphere world = ViewVolume::Transform(meshes_[s.mesh - 1].bounds, s.model);
        s.distance = glm::distance(world.center, frame.cameraPosition);
        if (volume.MaySee(world)) return false;
        ++stats.culled;
        return true;
    };
    opaque_.erase(std::remove_if(opaque_.begin(), opaque_.end(), hidden), opaque_.end());
    transparent_.erase(std::remove_if(transparent_.begin(), transparent_.end(), hidden), transparent_.end());

    // Opaque copies go front to back, so the depth test turns away what is hidden before it
    // is shaded; copies of one mesh stay together (one instanced call), the runs ordered by
    // their nearest copy.
    nearest_.assign(meshes_.size() + 1, std::numeric_limits<float>::max());
    for (const Submission& s : opaque_) nearest_[s.mesh] = std::min(nearest_[s.mesh], s.distance);
    for (Submission& s : opaque_) s.order = nearest_[s.mesh];
    std::stable_sort(opaque_.begin(), opaque_.end(), [](const Submission& a, const Submission& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.distance < b.distance;
    });
    std::stable_sort(transparent_.begin(), transparent_.end(),
                     [](const Submission& a, const Submission& b) { return a.distance > b.distance; });
    instances_.clear();
    instances_.reserve(opaque_.size() + transparent_.size());
    for (const Submission& s : opaque_) instances_.push_back(MakeInstance(s));
    for (const Submission& s : transparent_) instances_.push_back(MakeInstance(s));

    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    size_t bytes = instances_.size() * sizeof(InstanceData);
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    }
    // Orphaning the buffer lets the driver keep last frame's copy while this one is filled.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
}

void MeshPass::DrawOpaque(const FrameConstants& frame, RenderStats& stats) {
    if (opaque_.empty()) return;
    program_.Use();
    ApplyFrameConstants(program_, frame);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view matrix mirrors z (world +z forward, GL -z forward), which turns outward
    // counter-clockwise faces clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    DrawRuns(opaque_, 0, stats);
    glBindVertexArray(0);
}

void MeshPass::DrawTransparent(const FrameConstants& frame, RenderStats& stats) {
    if (transparent_.empty()) return;
    program_.Use();
    ApplyFrameConstants(program_, frame);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawRuns(transparent_, opaque_.size(), stats);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace dv
