#pragma once
// A component that writes every hook it receives into a shared journal, so a test can
// compare the order of calls with the order the engine promises.

#include "platform/engine/Core.h"

#include <string>
#include <vector>

namespace dv::test {

struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& who, const char* what) { lines.push_back(who + "." + what); }
    // Lines of one object, in order.
    std::vector<std::string> Of(const std::string& who) const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.rfind(who + ".", 0) == 0) out.push_back(l.substr(who.size() + 1));
        return out;
    }
    void Clear() { lines.clear(); }
};

class Recorder : public Component {
public:
    explicit Recorder(Journal& journal) : journal_(journal) {}
    void Awake() override { journal_.Add(name(), "Awake"); }
    void OnEnable() override { journal_.Add(name(), "OnEnable"); }
    void OnDisable() override { journal_.Add(name(), "OnDisable"); }
    void Start() override { journal_.Add(name(), "Start"); }
    void FixedUpdate() override { journal_.Add(name(), "FixedUpdate"); }
    void Update() override { journal_.Add(name(), "Update"); }
    void LateUpdate() override { journal_.Add(name(), "LateUpdate"); }
    void OnDestroy() override { journal_.Add(name(), "OnDestroy"); }
    void OnApplicationQuit() override { journal_.Add(name(), "OnApplicationQuit"); }

private:
    Journal& journal_;
};

}  // namespace dv::test
