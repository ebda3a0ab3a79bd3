/*
 * Tests VertexClient as a holder of a reference-counted VertexServer. They cover a client without
 * a server and how it prints, the sizing constructor, copies that share the server and count
 * references, copying from an empty client, setServer switching and releasing, and detach making a
 * private copy. The tests stay valid only if each client always adds one reference to its server
 * and drops it when the client is destroyed or given another server.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "core/geometry/VertexClient.h"
#include "tests/core/geometry/GeometryTestSupport.h"

using namespace voxira;
using namespace voxira::test;

namespace {
template <class T> class VertexClientTest : public ::testing::Test {
};
TYPED_TEST_SUITE(VertexClientTest, GeometryTypes);
} // namespace

TYPED_TEST(VertexClientTest, DefaultClientHasNoServer)
{
    using T = TypeParam;
    VertexClient<T> c;
    EXPECT_EQ(c.server(), nullptr);
    c.detach();
    EXPECT_EQ(c.server(), nullptr);
    std::ostringstream os;
    // An empty title prints only the server line; a title comes on its own line before it.
    c.print("", os);
    EXPECT_EQ(os.str(), " Server: (nil)\n");
    std::ostringstream titled;
    c.print("Client", titled);
    EXPECT_EQ(titled.str(), "Client\n Server: (nil)\n");
}

TYPED_TEST(VertexClientTest, SizingConstructorHoldsANewServer)
{
    using T = TypeParam;
    // With capacity and growth given as 0, both come out equal to the size, 5.
    VertexClient<T> c(3, 5, 0, 0);
    ASSERT_NE(c.server(), nullptr);
    EXPECT_EQ(c.server()->dimension(), 3);
    EXPECT_EQ(c.server()->size(), 5);
    EXPECT_EQ(c.server()->capacity(), 5);
    EXPECT_EQ(c.server()->growth(), 5);
    EXPECT_EQ(c.server()->refs(), 1);
}

TYPED_TEST(VertexClientTest, CopiesShareAndCount)
{
    using T = TypeParam;
    VertexClient<T> a(2, 1, 0, 0);
    VertexServer<T>* s = a.server();
    {
        VertexClient<T> b(a);
        EXPECT_EQ(b.server(), s);
        EXPECT_EQ(s->refs(), 2);
        b.server()->vertex(0)[0] = T(7);
        EXPECT_EQ(a.server()->vertex(0)[0], T(7));

        // Copying from itself or from a sharer changes no count.
        b.copy(b);
        // None of these adds a reference: b copying itself, b taking a's server again, or
        // setServer with the server b already holds.
        b = a;
        EXPECT_EQ(s->refs(), 2);
        b.setServer(s);
        EXPECT_EQ(s->refs(), 2);
    }
    // Leaving the scope destroys b and drops its reference.
    EXPECT_EQ(s->refs(), 1);
}

TYPED_TEST(VertexClientTest, CopyFromAClientWithoutServer)
{
    using T = TypeParam;
    VertexClient<T> a(2, 1, 0, 0);
    VertexClient<T> none;
    a.copy(none); // the old server had no other holder: it is deleted (leak checker)
    EXPECT_EQ(a.server(), nullptr);
}

TYPED_TEST(VertexClientTest, SetServerSwitchesAndReleases)
{
    using T = TypeParam;
    VertexClient<T> a(2, 1, 0, 0);
    VertexClient<T> b(a);
    VertexServer<T>* old = a.server();
    auto* fresh = new VertexServer<T>(3, 0, 0, 0);
    // Switching moves a's reference from old to fresh and leaves b holding old.
    a.setServer(fresh);
    EXPECT_EQ(fresh->refs(), 1);
    EXPECT_EQ(old->refs(), 1);
    EXPECT_EQ(b.server(), old);
    a.setServer(nullptr); // deletes fresh
    EXPECT_EQ(a.server(), nullptr);
}

TYPED_TEST(VertexClientTest, DetachGivesAPrivateCopy)
{
    using T = TypeParam;
    VertexClient<T> a(2, 2, 4, 3);
    VertexServer<T>* shared = a.server();
    shared->vertex(0)[0] = T(1);
    shared->vertex(1)[1] = T(2);
    VertexClient<T> b(a);

    // With a second holder, detach copies the server with its size, capacity (4), growth (3) and
    // values, moving a's reference to the copy.
    a.detach();
    ASSERT_NE(a.server(), shared);
    EXPECT_EQ(b.server(), shared);
    EXPECT_EQ(a.server()->refs(), 1);
    EXPECT_EQ(shared->refs(), 1);
    EXPECT_EQ(a.server()->size(), 2);
    EXPECT_EQ(a.server()->capacity(), 4);
    EXPECT_EQ(a.server()->growth(), 3);
    EXPECT_EQ(a.server()->vertex(0)[0], T(1));
    EXPECT_EQ(a.server()->vertex(1)[1], T(2));

    // The one that detached writes alone; the other keeps its values.
    a.server()->vertex(0)[0] = T(9);
    EXPECT_EQ(b.server()->vertex(0)[0], T(1));

    // A private server is kept.
    VertexServer<T>* own = a.server();
    a.detach();
    EXPECT_EQ(a.server(), own);
}
