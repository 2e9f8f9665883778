#pragma once
// The backend's types to and from their JSON form on the wire. Reading is strict about types
// (a member of the wrong type throws) and lenient about presence (a missing member keeps its
// default), as the service's replies leave out what is empty.
//
//   nlohmann::json body = dv::backend::ToJson(request);
//   auto result = dv::backend::FromJson<dv::backend::LoginResult>(reply["data"]);

#include "platform/services/backend/BackendModels.h"

#include <stdexcept>

namespace dv::backend {

class JsonShapeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class T>
nlohmann::json ToJson(const T& value);
// Throws JsonShapeError naming the member that does not fit.
template <class T>
T FromJson(const nlohmann::json& json);

}  // namespace dv::backend
