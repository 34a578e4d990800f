/*
 * Follows path requests from a seeker through the pathfinder and back to its subscribers. Most
 * tests draw a graph, subscribe, start a path and then run frames, since a result normally arrives
 * in a later frame. They pin down the exact nodes of a route, the effect of penalties and tags,
 * cancelling and replacing, the counting of claims, and long searches that are cut into slices.
 */
#include <cmath>

#include "NavTestSupport.h"
#include "support/LogCapture.h"

namespace fern::test {
namespace {

using PathRequestTest = NavTest;
using Cells = std::vector<std::pair<int, int>>;

// A wall with a single gap at its foot: the only shortest way goes through (2, 0).
const std::vector<std::string> kWallWithGap = {
    "..#..",
    "..#..",
    "..#..",
    "..#..",
    ".....",
};

struct Requester {
    Seeker* seeker;
    std::vector<std::shared_ptr<Path>> done;
};

Requester requester() {
    Requester r{SceneObject::create("unit")->addComponent<Seeker>(), {}};
    return r;
}

TEST_F(PathRequestTest, APathAroundAWallIsTheHandComputedOneAndArrivesInALaterFrame) {
    draw(kWallWithGap);
    Requester r = requester();
    std::vector<std::shared_ptr<Path>> done;
    // Subscribed before the request, and the list has to be still empty right after it, which
    // proves the callback waits for a frame.
    r.seeker->subscribe([&](const std::shared_ptr<Path>& p) { done.push_back(p); });
    auto path = r.seeker->startPath({1.5f, 0, 3.7f}, {3.2f, 0, 3.5f});
    EXPECT_TRUE(done.empty()) << "never within the request";
    EXPECT_EQ(path->state(), PathState::PathQueue);
    frames(1);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0], path);
    ASSERT_FALSE(path->error()) << path->errorLog();
    EXPECT_EQ(path->state(), PathState::Returned);
    // The way takes no diagonal: a step from (1, 1) to (2, 0) would cut past the wall node (2, 1),
    // so it goes straight down to (1, 0) first.
    EXPECT_EQ(cells(*path), (Cells{{1, 3}, {1, 2}, {1, 1}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}}));
    ASSERT_EQ(path->vectorPath.size(), 9u);
    EXPECT_EQ(path->vectorPath.front(), (Vector3{1.5f, 0, 3.7f})) << "the requested start, on its node";
    EXPECT_EQ(path->vectorPath.back(), (Vector3{3.2f, 0, 3.5f}));
    // Only the ends keep the requested points. Those in between are node centres, and index 4 is
    // the gap.
    EXPECT_EQ(path->vectorPath[4], at(2, 0));
    EXPECT_EQ(path->originalStartPoint, (Vector3{1.5f, 0, 3.7f}));
    EXPECT_TRUE(r.seeker->isDone());
}

TEST_F(PathRequestTest, TagsPenaltiesAndUnreachableEndsShapeTheResult) {
    draw({
        ".....",
        ".###.",
        ".....",
    });
    Requester r = requester();
    // Around the top or the bottom of the bar cost the same; a penalty on the top row sends it below.
    for (int x = 0; x < 5; ++x)
        graph->setPenalty(x, 2, 5000);
    // With the top row made dearer, the route must stay at z = 1 or below.
    auto below = r.seeker->startPath(at(0, 1), at(4, 1));
    frames(1);
    ASSERT_FALSE(below->error());
    for (auto [x, z] : cells(*below))
        EXPECT_LE(z, 1);

    // Tagging the bottom row as not traversable leaves only the way over the top.
    for (int x = 0; x < 5; ++x)
        graph->setTag(x, 0, 2);
    // The mask holds one bit per tag, so this clears tag 2 and leaves the others traversable. The
    // seeker applies it to its next request.
    r.seeker->traversableTags = ~(1u << 2);
    auto above = r.seeker->startPath(at(0, 1), at(4, 1));
    frames(1);
    ASSERT_FALSE(above->error());
    for (auto [x, z] : cells(*above))
        EXPECT_GE(z, 1);

    graph->setTag(0, 2, 2);
    graph->setTag(4, 2, 2);
    // The three middle nodes of the top row are now shut in, with the bar below them and a
    // forbidden tag at either end, so the search must end in an error with a message.
    auto none = r.seeker->startPath(at(1, 2), at(1, 0));
    frames(1);
    EXPECT_TRUE(none->error());
    EXPECT_FALSE(none->errorLog().empty());
}

TEST_F(PathRequestTest, ACanceledOrReplacedRequestNeverCallsBack) {
    draw(kWallWithGap);
    Requester r = requester();
    int calls = 0;
    r.seeker->subscribe([&](const std::shared_ptr<Path>&) { ++calls; });
    auto first = r.seeker->startPath(at(0, 0), at(4, 4));
    r.seeker->cancelCurrentPathRequest();
    // Cancelling marks the path as an error too, so code that only tests error() also drops it.
    EXPECT_TRUE(first->canceled() && first->error());
    // Frames are run on purpose, to show that the cancelled search does not report later.
    frames(2);
    EXPECT_EQ(calls, 0);

    auto replaced = r.seeker->startPath(at(0, 0), at(4, 4));
    // A second request on the same seeker cancels the one still waiting, so a single callback
    // arrives and it belongs to the newer path.
    auto second = r.seeker->startPath(at(0, 0), at(4, 3));
    frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(replaced->canceled());
    EXPECT_EQ(r.seeker->getCurrentPath(), second);
}

TEST_F(PathRequestTest, ClaimsAreCountedPerHolderAndAStrayReleaseIsLogged) {
    Path p({0, 0, 0}, {1, 0, 1});
    // Only the addresses matter: they serve as the identities of two holders.
    int a = 0, b = 0;
    p.claim(&a);
    p.claim(&b);
    EXPECT_EQ(p.claimCount(), 2);
    p.release(&a);
    EXPECT_TRUE(p.claimedBy(&b) && !p.claimedBy(&a));
    LogCapture log;
    // The first holder has already let go, so this must not take away the claim of the second, and
    // the count stays at 1.
    p.release(&a);
    EXPECT_EQ(p.claimCount(), 1);
    EXPECT_TRUE(log.contains("did not claim"));
}

TEST_F(PathRequestTest, ALongSearchSpreadsOverFramesWithoutChangingItsResult) {
    // A serpentine on 60 x 60: every other column is a wall open at alternating ends.
    std::vector<std::string> rows(60, std::string(60, '.'));
    // Walls stand in the odd columns. For x = 1 the half is 0, so the opening is at z = 0, and for
    // x = 3 it is 1, so it is at z = 59, and so on in turn.
    for (int x = 1; x < 60; x += 2)
        for (int z = 0; z < 60; ++z)
            if (!((x / 2) % 2 == 0 ? z == 0 : z == 59)) rows[59 - z][x] = '#';
    // Four neighbours rule out diagonals, which keeps the number of nodes on the route easy to
    // compute.
    draw(rows, 4);
    Requester r = requester();
    std::shared_ptr<Path> done;
    r.seeker->subscribe([&](const std::shared_ptr<Path>& p) { done = p; });
    pathfinder->maxFrameTime = 0.0f;  // the least progress a frame makes
    auto path = r.seeker->startPath(at(0, 59), at(58, 59));
    int frameCount = 0;
    // The limit keeps a search that never finishes from hanging the test.
    while (!done && frameCount < 500) {
        frames(1);
        ++frameCount;
    }
    ASSERT_TRUE(done);
    ASSERT_FALSE(path->error());
    EXPECT_GT(path->framesUsed, 5) << "spread over frames";
    // Down and up every corridor: 30 corridors of 59 steps plus 29 sideways pairs.
    EXPECT_EQ(path->path.size(), 30u * 59u + 29u * 2u + 1u);
}

TEST_F(PathRequestTest, WithoutAPathfinderARequestFailsAtOnce) {
    engine->world().destroyImmediate(pathfinder->sceneObject());
    Requester r = requester();
    bool failed = false;
    // No frame is run here: the callback comes from inside startPath, so a subscriber must be in
    // place before the call and be ready to run during it.
    r.seeker->subscribe([&](const std::shared_ptr<Path>& p) { failed = p->error(); });
    r.seeker->startPath({0, 0, 0}, {1, 0, 1});
    EXPECT_TRUE(failed);
}

}  // namespace
}  // namespace fern::test
