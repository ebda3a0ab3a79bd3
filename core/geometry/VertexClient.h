#pragma once

#include <iosfwd>
#include <string>

#include "core/geometry/GeometryTypes.h"
#include "core/geometry/VertexServer.h"

namespace voxira {

// The root of the shape family: holds one reference to a shared VertexServer, or none.
// Copying a client shares its server; nothing detaches implicitly, so a write through one
// sharer is seen by all. An operation whose writes must stay private calls detach() first.
//
// Clients sharing a server must stay in one thread; a detached client (the only holder of its
// server) may be handed to another thread.
template <class T> class VertexClient {
public:
    VertexClient() = default;
    // Shares other's server.
    VertexClient(const VertexClient& other);
    // A new server of these four values, held by this client alone.
    VertexClient(int dimension, int size, int capacity, int growth);

    // Calls the virtual copy, so that a subclass's copy runs.
    virtual VertexClient& operator=(const VertexClient& other);
    // Shares other's server; subclasses also copy their own members.
    virtual void copy(const VertexClient& other);
    virtual ~VertexClient();
    // Gives this client a private copy of its server when the server is shared.
    virtual void detach();

    VertexServer<T>* server() const { return server_; }
    // Releases the current server (deleted if this was its last holder) and retains s.
    void setServer(VertexServer<T>* s);

    void print(const std::string& title, std::ostream& os) const;

private:
    VertexServer<T>* server_ = nullptr;
};

#define VOXIRA_EXTERN_VERTEX_CLIENT(T) extern template class VertexClient<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_EXTERN_VERTEX_CLIENT)
#undef VOXIRA_EXTERN_VERTEX_CLIENT

} // namespace voxira
