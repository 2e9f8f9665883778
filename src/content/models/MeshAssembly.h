#pragma once
// MeshAssembly: collects placed parts of a model and merges them into one mesh, keeping the
// parts alive until the merge. The models are written as lists of what they are made of.
//
//   content::MeshAssembly a;
//   a.Add(dv::MeshBuilder::Box({1, 1, 1}, red), {0, 0.5f, 0});
//   a.Add(dv::MeshBuilder::Cone(0.3f, 1, 8, green), {0, 1, 0}, {0, 45, 0});
//   dv::Mesh model = a.Build();

#include "platform/render/MeshBuilder.h"

#include <vector>

namespace content {

class MeshAssembly {
public:
    // Position, then rotation in Euler degrees, then scale (MeshBuilder::Placement).
    MeshAssembly& Add(dv::Mesh mesh, dv::Vector3 position, dv::Vector3 euler = dv::Vector3(0.0f),
                      dv::Vector3 scale = dv::Vector3(1.0f)) {
        return Add(std::move(mesh), dv::MeshBuilder::Placement(position, euler, scale));
    }
    MeshAssembly& Add(dv::Mesh mesh, const dv::Matrix4& placement) {
        meshes_.push_back(std::move(mesh));
        placements_.push_back(placement);
        return *this;
    }
    dv::Mesh Build() const {
        std::vector<dv::MeshPart> parts;
        parts.reserve(meshes_.size());
        for (size_t i = 0; i < meshes_.size(); ++i) parts.push_back({&meshes_[i], placements_[i], {}});
        return dv::MeshBuilder::Merge(parts);
    }

private:
    std::vector<dv::Mesh> meshes_;
    std::vector<dv::Matrix4> placements_;
};

}  // namespace content
