/*
 * Manages a client's single counted reference on a VertexServer: construction and copying retain
 * the shared server, destruction and replacement release it, and detach trades a shared server for
 * a private copy. setServer and detach are the only paths that change the server after
 * construction.
 */
#include "core/geometry/VertexClient.h"

#include <memory>
#include <ostream>

namespace voxira {

template <class T> VertexClient<T>::VertexClient(const VertexClient& other) : server_(other.server_)
{
    // A copy of a client without a server also has none.
    if (server_) server_->retain();
}

template <class T>
VertexClient<T>::VertexClient(int dimension, int size, int capacity, int growth)
    : server_(new VertexServer<T>(dimension, size, capacity, growth))
{
    server_->retain();
}

template <class T> VertexClient<T>& VertexClient<T>::operator=(const VertexClient& other)
{
    copy(other);
    return *this;
}

template <class T> void VertexClient<T>::copy(const VertexClient& other)
{
    if (&other == this) return;
    setServer(other.server_);
}

template <class T> VertexClient<T>::~VertexClient()
{
    if (server_) server_->release();
}

template <class T> void VertexClient<T>::detach()
{
    // An unshared server is already private, so nothing is copied.
    if (!server_ || server_->refs() <= 1) return;
    // The copy is made before the old server is let go, so a failed copy keeps the old one.
    auto copy = std::make_unique<VertexServer<T>>(*server_);
    server_->release();
    server_ = copy.release()->retain();
}

template <class T> void VertexClient<T>::setServer(VertexServer<T>* s)
{
    // Returning on the same server avoids releasing it first, which would delete it when this
    // client is its last holder.
    if (s == server_) return;
    if (server_) server_->release();
    server_ = s;
    if (server_) server_->retain();
}

template <class T> void VertexClient<T>::print(const std::string& title, std::ostream& os) const
{
    // An empty title prints no heading line.
    if (!title.empty()) os << title << std::endl;
    if (!server_)
        os << " Server: (nil)" << std::endl;
    else
        server_->print(" Server:", os);
}

#define VOXIRA_INSTANTIATE_VERTEX_CLIENT(T) template class VertexClient<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_VERTEX_CLIENT)
#undef VOXIRA_INSTANTIATE_VERTEX_CLIENT

} // namespace voxira
