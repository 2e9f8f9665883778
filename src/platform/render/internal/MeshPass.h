#pragma once
// MeshPass: the meshes on the GPU and the instanced drawing of one frame's submissions.
// Copies the camera cannot see (ViewVolume: outside the bent view, or wholly past a fog in
// the sky's colour) are left out; the rest are grouped by mesh, each group one
// glDrawElementsInstanced call with the instances' matrices and tints in a shared per-frame
// instance buffer. Opaque groups are drawn front to back (by their nearest copy).

#include "platform/render/Mesh.h"
#include "platform/render/ViewVolume.h"
#include "platform/render/internal/FrameConstants.h"
#include "platform/render/internal/GlProgram.h"

#include <string>
#include <vector>

namespace dv {

class MeshPass {
public:
    MeshPass() = default;
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    [[nodiscard]] bool Init(std::string& outError);

    uint32_t Add(const Mesh& mesh);
    void Update(uint32_t id, const Mesh& mesh);
    void Remove(uint32_t id);
    bool Has(uint32_t id) const;

    void Begin();
    void Submit(uint32_t id, const Matrix4& model, Color tint);
    // Drops what the camera cannot see, sorts the rest and uploads their instance data; then
    // the two passes.
    void Prepare(const FrameConstants& frame, RenderStats& stats);
    void DrawOpaque(const FrameConstants& frame, RenderStats& stats);
    void DrawTransparent(const FrameConstants& frame, RenderStats& stats);

private:
    struct GpuMesh {
        GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
        GLsizei indexCount = 0;
        BoundingSphere bounds;  // mesh space
        bool live = false;
    };
    struct Submission {
        uint32_t mesh;
        Matrix4 model;
        Color tint;
        float distance;      // from the camera to its bounding sphere's centre
        float order = 0.0f;  // opaque: where its run of copies stands front to back
    };
    struct InstanceData {
        float model[16];
        float normal[9];
        float tint[4];
    };

    void Upload(GpuMesh& gpu, const Mesh& mesh);
    void Release(GpuMesh& gpu);
    // Draws runs of equal meshes from list, starting at instance firstInstance of the buffer.
    void DrawRuns(const std::vector<Submission>& list, size_t firstInstance, RenderStats& stats);
    static InstanceData MakeInstance(const Submission& s);

    GlProgram program_;
    GLuint instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    std::vector<GpuMesh> meshes_;  // id - 1
    std::vector<uint32_t> freeIds_;
    std::vector<Submission> opaque_;
    std::vector<Submission> transparent_;
    std::vector<InstanceData> instances_;
    std::vector<float> nearest_;  // by mesh id: the nearest copy's distance this frame
};

}  // namespace dv
