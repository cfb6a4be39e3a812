/*
 * Exercises the background resource queue: requests go in, a worker takes and answers them, and
 * update() on the main thread hands the responses to listeners. The fixture prepares the
 * singletons and releases them afterwards; frame() raises a counter and calls update(), and
 * Recorder stamps deliveries with that counter. Some tests replace the worker with workOnce(), so
 * that a cancellation can be placed at an exact stage; others start the thread and poll with a
 * time limit. Responses are delivered only once a window exists, so openWindow() has to come
 * before the frame that should deliver.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <SFML/Graphics/Image.hpp>

#include "velko/core/displaythreads.h"
#include "velko/core/sfmlmanager.h"
#include "velko/graphic/image.h"
#include "velko/resources/datamanager.h"
#include "velko/resources/resourcebackgroundqueue.h"

// The background queue and its worker. Tests that play the worker's part
// themselves call takeRequest and pushResponse on the test thread; the
// others start the real worker thread. All need a display (Xvfb).
namespace {

using velko::DataManager;
using velko::Image;
using velko::ResourceBackgroundQueue;
using velko::ResourcePtr;
using velko::ResourceRequest;
using velko::ResourceResponse;

// Registered as a global environment from a static initialiser, so its SetUp runs before the first
// test and thus before a test opens a window or starts a worker. GoogleTest owns and deletes the
// object.
class DisplayThreads : public ::testing::Environment {
public:
    void SetUp() override { velko::initDisplayThreads(); }
};

::testing::Environment* const g_displayThreads = ::testing::AddGlobalTestEnvironment(new DisplayThreads);

// A copy of what a response said, so the tests never look at the response after the listener call
// has returned.
struct Delivery {
    std::int32_t id;
    std::string name;
    std::int32_t status;
    int frame;
};

// Keeps a pointer to the fixture's frame counter rather than a number, so each delivery is stamped
// with the frame that is current when it arrives.
class Recorder : public velko::Resource::Listener {
public:
    explicit Recorder(const int* _frame) : m_frame(_frame) {}
    void onResponse(ResourceResponse* _response) override
    {
        deliveries.push_back(Delivery{_response->id, _response->name, _response->status, *m_frame});
    }
    int countFor(std::int32_t _id) const
    {
        int count = 0;
        for (const Delivery& delivery : deliveries)
            count += delivery.id == _id ? 1 : 0;
        return count;
    }
    std::vector<Delivery> deliveries;

private:
    const int* m_frame;
};

class ResourceQueueTest : public ::testing::Test {
protected:
    // A skip returns before the singletons are fetched and the directory is made, but GoogleTest
    // still calls TearDown. That is why TearDown goes through static functions and not through
    // data and queue.
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        // The process id keeps parallel runs apart and the counter keeps the tests of one run
        // apart, so no test finds another's pictures.
        static int counter = 0;
        m_dir = std::filesystem::temp_directory_path() /
                ("velko_queue_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::create_directories(m_dir);
        data = DataManager::getInstance();
        queue = ResourceBackgroundQueue::getInstance();
        queue->init();
    }

    void TearDown() override
    {
        // The queue goes first because its release stops the worker. No load is then still running
        // when the data manager and the window manager are taken down.
        ResourceBackgroundQueue::releaseInstance();
        DataManager::releaseInstance();
        velko::SFMLManager::destroyInstance();
        // With an error code remove_all does not throw, so a leftover or an empty path cannot fail
        // the test here.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    // A failing ASSERT returns from this helper only; the calling test carries on with the failure
    // recorded.
    void openWindow()
    {
        velko::SFMLManager* manager = velko::SFMLManager::getInstance();
        ASSERT_TRUE(manager->setResolution(320, 180, false, 32));
        manager->setGameResolution(320, 180, 32);
        manager->createWindow();
        ASSERT_NE(manager->getWindow(), nullptr);
    }

    // Writes a square of one colour. The file format follows from the extension in _name, so
    // "w.jpg" becomes a real JPEG and not a renamed PNG.
    std::string picture(const std::string& _name, unsigned _size, sf::Color _color = sf::Color(200, 40, 10))
    {
        sf::Image image;
        image.create(_size, _size, _color);
        const std::string path = (m_dir / _name).string();
        EXPECT_TRUE(image.saveToFile(path));
        return path;
    }

    // A background load through the data manager: the request id.
    std::int32_t loadAsync(const std::string& _name, const std::string& _path)
    {
        // The result is the request id, or -1 when the request is refused. Callers check for a
        // positive id before they count deliveries for it.
        return static_cast<std::int32_t>(data->loadImage(_name, _path, &recorder, true, "General"));
    }

    bool handedOut(const std::string& _name) { return data->getImage(_name, "General").get() != nullptr; }

    // The handle is temporary, so the pointer stays good only while something else, such as the
    // catalogue or a queued request, holds the image.
    Image* image(const std::string& _name) { return velko::resourceToImageUnchecked(data->getImage(_name, "General")); }

    void frame()
    {
        // Raised before update(), so all deliveries of one update share a number and the next
        // update gets a new one. The tests for one delivery per frame depend on this.
        ++m_frame;
        queue->update();
    }

    // Runs frames until _done holds or _seconds have passed.
    bool runFramesUntil(const std::function<bool()>& _done, double _seconds = 30.0)
    {
        // The condition is tested before each frame, so nothing runs if it already holds. A false
        // result means that the time ran out.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(_seconds);
        while (!_done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Plays the worker for one pass: takes a request and answers it with
    // _status (a load's image is filled at once when the status is Loaded).
    bool workOnce(std::int32_t _loadStatus = ResourceResponse::Loaded)
    {
        ResourceRequest request;
        queue->takeRequest(request);
        // takeRequest returns nothing itself. A fresh request has id -1, so an id that is not
        // positive means that no request was handed over, as when the queue is empty or its front
        // was cancelled.
        if (request.id <= 0)
            return false;
        ResourceResponse response;
        response.id = request.id;
        response.name = request.name;
        response.path = request.path;
        response.resource = request.resource;
        // The image is filled before the response is pushed, because a response may be delivered
        // from the moment it is in the queue.
        if (request.kind == ResourceRequest::Load) {
            if (_loadStatus == ResourceResponse::Loaded)
                data->loadRequestThrottled(request, 1.0f, 1.0f);
            response.status = _loadStatus;
        } else {
            // Only the answer is made here; the catalogue stays as it is until update() delivers
            // the response.
            response.status = ResourceResponse::Unloaded;
        }
        queue->pushResponse(response);
        return true;
    }

    DataManager* data = nullptr;
    ResourceBackgroundQueue* queue = nullptr;
    int m_frame = 0;
    // A fixture member, so it is still alive when TearDown stops the worker and drops the
    // remaining requests that name it as listener.
    Recorder recorder{&m_frame};
    std::filesystem::path m_dir;
};

TEST_F(ResourceQueueTest, RefusesRepeatsLoadsOfHandedOutImagesAndUnloadsOfMissingOnes)
{
    const std::string shown = picture("shown.png", 4);
    ASSERT_NE(data->loadImage("shown", shown, nullptr, false, "General"), 0);
    ResourcePtr shownHandle = data->getImage("shown", "General");
    ASSERT_NE(shownHandle.get(), nullptr);

    struct Case {
        const char* what;
        std::int32_t kind;
        std::int32_t id;
        const char* name;
        bool accepted;
    };
    // The rows share one queue and build on each other: the first must be accepted for the second
    // and third to be refused as repeats. The fourth uses id 501 too, but with another kind it
    // counts as a new request.
    const Case cases[] = {
        {"first load of a new name", ResourceRequest::Load, 501, "fresh", true},
        {"the same load while queued", ResourceRequest::Load, 501, "fresh", false},
        {"a load of the same id under another name", ResourceRequest::Load, 501, "other", false},
        {"an unload of the same id is another request", ResourceRequest::Unload, 501, "shown", true},
        {"a load of a handed-out image", ResourceRequest::Load, 502, "shown", false},
        {"an unload of an image not handed out", ResourceRequest::Unload, 503, "absent", false},
        {"an unload of a handed-out image", ResourceRequest::Unload, 504, "shown", true},
        {"a request of no kind", ResourceRequest::None, 505, "fresh2", false},
    };
    for (const Case& c : cases) {
        ResourceRequest request;
        request.kind = c.kind;
        request.id = c.id;
        request.name = c.name;
        // An accepted push answers with the request's own id, a refused one with -1.
        EXPECT_EQ(queue->pushRequest(request), c.accepted ? c.id : -1) << c.what;
    }
    EXPECT_TRUE(queue->hasPendingRequests());
}

TEST_F(ResourceQueueTest, IdZeroIgnoresCancellations)
{
    // For other ids a push uses up a waiting cancellation. Id 0 is left out of that: the push
    // answers 0, and uncancelRequest still finds the entry afterwards.
    queue->cancelRequest(0, true);
    ResourceRequest request;
    request.kind = ResourceRequest::Load;
    request.id = 0;
    request.name = "zero";
    EXPECT_EQ(queue->pushRequest(request), 0);
    // The entry was not consumed by the push.
    EXPECT_TRUE(queue->uncancelRequest(0));
}

TEST_F(ResourceQueueTest, DeliversOneResponsePerFrameOldestFirstAndOnlyOnce)
{
    openWindow();
    const std::int32_t first = loadAsync("a", picture("a.png", 8));
    const std::int32_t second = loadAsync("b", picture("b.png", 8));
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    ASSERT_TRUE(workOnce());
    ASSERT_TRUE(workOnce());
    // Both requests are answered, so a third pass finds nothing to take.
    EXPECT_FALSE(workOnce());

    frame();
    ASSERT_EQ(recorder.deliveries.size(), 1u);
    EXPECT_EQ(recorder.deliveries[0].id, first);
    EXPECT_EQ(recorder.deliveries[0].name, "a");
    EXPECT_EQ(recorder.deliveries[0].status, ResourceResponse::Loaded);
    frame();
    ASSERT_EQ(recorder.deliveries.size(), 2u);
    EXPECT_EQ(recorder.deliveries[1].id, second);
    EXPECT_EQ(recorder.deliveries[1].frame, recorder.deliveries[0].frame + 1);
    // Two more frames show that a delivered response has left the queue.
    frame();
    frame();
    EXPECT_EQ(recorder.deliveries.size(), 2u);
}

TEST_F(ResourceQueueTest, BeforeTheWindowDropsCancelledRequestsButDeliversNothing)
{
    const std::int32_t kept = loadAsync("kept", picture("kept.png", 8));
    const std::int32_t dropped = loadAsync("dropped", picture("dropped.png", 8));
    // No window is open yet. The frame still has to drop this request, which leaves "dropped" at
    // the front for takeRequest, despite its name.
    queue->cancelRequest(kept, false);
    frame();
    // The cancelled one is gone from the queue; the other is still there.
    EXPECT_TRUE(queue->hasPendingRequests());
    ResourceRequest taken;
    queue->takeRequest(taken);
    EXPECT_EQ(taken.id, dropped);
    ResourceResponse response;
    response.id = taken.id;
    response.name = taken.name;
    response.resource = taken.resource;
    response.status = ResourceResponse::Loaded;
    queue->pushResponse(response);

    // Without a window these frames keep the response waiting. It is not lost: the first frame
    // after openWindow() delivers it.
    frame();
    frame();
    EXPECT_TRUE(recorder.deliveries.empty());
    openWindow();
    frame();
    ASSERT_EQ(recorder.deliveries.size(), 1u);
    EXPECT_EQ(recorder.deliveries[0].id, dropped);
}

// Where a cancellation meets its request, with and without unload after.
enum class Stage { Queued, AtTheFront, Taken };

TEST_F(ResourceQueueTest, CancellationAtEveryStageStopsTheDeliveryAndUnloadsWhenAsked)
{
    openWindow();
    struct Case {
        Stage stage;
        bool unloadAfter;
    };
    // Three stages, each without and with unloading. The loop gives every case its own image name,
    // so a leftover cancellation cannot affect the next case.
    const Case cases[] = {{Stage::Queued, false},     {Stage::Queued, true}, {Stage::AtTheFront, false},
                          {Stage::AtTheFront, true},  {Stage::Taken, false}, {Stage::Taken, true}};
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "img" + std::to_string(++n);
        const std::string what = name + " stage " + std::to_string(static_cast<int>(c.stage)) + " unload " +
                                 std::to_string(c.unloadAfter);
        const std::int32_t id = loadAsync(name, picture(name + ".png", 8));
        ASSERT_GT(id, 0) << what;
        ASSERT_TRUE(handedOut(name)) << what;

        switch (c.stage) {
        case Stage::Queued:
            // The request never leaves the queue by way of a worker; the frame itself removes it
            // and, if asked, unloads the image.
            queue->cancelRequest(id, c.unloadAfter);
            frame();
            EXPECT_FALSE(queue->hasPendingRequests()) << what;
            break;
        case Stage::AtTheFront:
            queue->cancelRequest(id, c.unloadAfter);
            // The worker's pass comes upon the cancelled request first. It has to discard it and
            // return without a request, so workOnce() reports false.
            EXPECT_FALSE(workOnce()) << what;
            EXPECT_FALSE(queue->hasPendingRequests()) << what;
            // The worker leaves the data manager alone: the unload waits for
            // the main thread.
            EXPECT_TRUE(handedOut(name)) << what;
            frame();
            break;
        case Stage::Taken:
            ASSERT_TRUE(workOnce()) << what;
            // By now the work is done and the response waits, so it is the response that the frame
            // has to throw away.
            queue->cancelRequest(id, c.unloadAfter);
            frame();
            break;
        }
        // One frame more than the case needs, so a response that was merely delayed would show up
        // in the count.
        frame();
        EXPECT_EQ(recorder.countFor(id), 0) << what;
        EXPECT_EQ(handedOut(name), !c.unloadAfter) << what;
        // The cancellation was used up.
        EXPECT_FALSE(queue->uncancelRequest(id)) << what;
    }
}

TEST_F(ResourceQueueTest, ANewRequestForTheIdUsesUpAPendingCancellation)
{
    openWindow();
    const std::int32_t id = loadAsync("again", picture("again.png", 8));
    ASSERT_TRUE(workOnce());
    // The load's response is already waiting, so without the next step the frame would throw it
    // away.
    queue->cancelRequest(id, false);
    // An unload for the same resource: the entry goes, the image is handed
    // out, so the unload is queued.
    ASSERT_NE(image("again"), nullptr);
    // An unload uses the resource's own request id, the same one the load had. Pushing it
    // therefore removes the cancellation made just above.
    EXPECT_EQ(image("again")->unload(true), id);
    EXPECT_FALSE(queue->uncancelRequest(id));
    frame();
    // The load's response is delivered after all, because the cancellation that would have stopped
    // it is gone.
    EXPECT_EQ(recorder.countFor(id), 1);
}

TEST_F(ResourceQueueTest, TheLastCancellationFlagHolds)
{
    openWindow();
    const std::int32_t id = loadAsync("twice", picture("twice.png", 8));
    // The second call replaces the flag of the first: true then false keeps the image, and the
    // reverse order below unloads it.
    queue->cancelRequest(id, true);
    queue->cancelRequest(id, false);
    frame();
    EXPECT_TRUE(handedOut("twice"));

    const std::int32_t other = loadAsync("twice2", picture("twice2.png", 8));
    queue->cancelRequest(other, false);
    queue->cancelRequest(other, true);
    frame();
    EXPECT_FALSE(handedOut("twice2"));
    EXPECT_FALSE(queue->uncancelRequest(other));
}

TEST_F(ResourceQueueTest, CancelAllKeepsTheQueueThenTheNextFrameDropsAndUnloadsEverything)
{
    openWindow();
    std::vector<std::int32_t> ids;
    for (const char* name : {"c1", "c2", "c3"})
        ids.push_back(loadAsync(name, picture(std::string(name) + ".png", 8)));

    // Adds a cancellation for each queued request without removing the requests. The loop below
    // takes the cancellations back, so the three can then be taken in the order they were queued.
    queue->cancelAll();
    // Still queued, in order, each with its cancellation.
    for (std::int32_t id : ids)
        EXPECT_TRUE(queue->uncancelRequest(id));
    for (std::int32_t id : ids) {
        ResourceRequest taken;
        queue->takeRequest(taken);
        EXPECT_EQ(taken.id, id);
        ResourceResponse response;
        response.id = taken.id;
        queue->pushResponse(response);
    }

    std::vector<std::int32_t> more;
    for (const char* name : {"d1", "d2", "d3"})
        more.push_back(loadAsync(name, picture(std::string(name) + ".png", 8)));
    queue->cancelAll();
    // A single frame clears all three requests. The limit of one per frame holds for deliveries,
    // not for dropping what was cancelled.
    frame();
    EXPECT_FALSE(queue->hasPendingRequests());
    for (const char* name : {"d1", "d2", "d3"})
        EXPECT_FALSE(handedOut(name)) << name;
    for (std::int32_t id : more)
        EXPECT_EQ(recorder.countFor(id), 0);
}

TEST_F(ResourceQueueTest, AnUnloadChangesTheCatalogueOnlyWhenItsResponseIsDelivered)
{
    openWindow();
    ASSERT_NE(data->loadImage("gone", picture("gone.png", 8), nullptr, false, "General"), 0);
    ASSERT_TRUE(handedOut("gone"));
    // The number is the image's request id. The image is still handed out after the worker's pass,
    // so other code may use it until the frame that delivers the answer.
    const std::int32_t id = image("gone")->unload(true);
    ASSERT_GT(id, 0);
    ASSERT_TRUE(workOnce());
    EXPECT_TRUE(handedOut("gone"));
    frame();
    EXPECT_FALSE(handedOut("gone"));
    // "gone" was the group's last image, and the emptied group has to leave the mapping with it.
    EXPECT_EQ(data->getGroupMapping().count("General"), 0u);
}

TEST_F(ResourceQueueTest, APendingImageIsDrawnAsTheDefaultTextureUntilDelivered)
{
    openWindow();
    const std::int32_t id = loadAsync("slow", picture("slow.png", 16));
    Image* slow = image("slow");
    ASSERT_NE(slow, nullptr);
    // Compared by address below, so the test sees which texture would be drawn and not merely one
    // that looks alike.
    const sf::Texture* fallback = data->getDefaultTexture();
    EXPECT_TRUE(queue->isLoadPending(slow));
    EXPECT_EQ(ResourceBackgroundQueue::getDrawableTexture(slow), fallback);
    ASSERT_TRUE(workOnce());
    // Filled by the worker, but not yet delivered.
    EXPECT_EQ(slow->getSize().x, 16u);
    EXPECT_EQ(ResourceBackgroundQueue::getDrawableTexture(slow), fallback);
    frame();
    EXPECT_EQ(recorder.countFor(id), 1);
    EXPECT_FALSE(queue->isLoadPending(slow));
    EXPECT_EQ(ResourceBackgroundQueue::getDrawableTexture(slow), slow);

    // A load that failed leaves an empty texture: still the default one.
    loadAsync("bad", picture("bad.png", 4));
    // With this status workOnce() never fills the image, so its texture stays empty. Being
    // delivered is not enough to be drawn.
    ASSERT_TRUE(workOnce(ResourceResponse::LoadFailed));
    frame();
    EXPECT_EQ(ResourceBackgroundQueue::getDrawableTexture(image("bad")), fallback);
    EXPECT_EQ(ResourceBackgroundQueue::getDrawableTexture(nullptr), fallback);

    // A cancelled load is no longer pending.
    const std::int32_t cancelled = loadAsync("cut", picture("cut.png", 4));
    Image* cut = image("cut");
    // Cancelled without unloading, so the image stays in the catalogue and the pointer may still
    // be asked about after the frame.
    queue->cancelRequest(cancelled, false);
    frame();
    EXPECT_FALSE(queue->isLoadPending(cut));
}

// ---- With the worker thread ----

TEST_F(ResourceQueueTest, TheWorkerLoadsPngsAndAnswersOtherFilesWithFailure)
{
    openWindow();
    queue->startWorkers();
    struct Case {
        const char* file;
        unsigned size;
        std::int32_t status;
    };
    // Both files are valid pictures. The JPEG is answered with LoadFailed because of its format,
    // not because it is missing or damaged.
    const Case cases[] = {{"w.png", 64, ResourceResponse::Loaded}, {"w.jpg", 64, ResourceResponse::LoadFailed}};
    for (const Case& c : cases) {
        const std::string path = picture(c.file, c.size);
        // Capturing starts before the request is queued, since the worker may print as soon as it
        // sees it, and ends once the response has arrived.
        testing::internal::CaptureStdout();
        const std::int32_t id = loadAsync(c.file, path);
        ASSERT_GT(id, 0) << c.file;
        const bool done = runFramesUntil([&] { return recorder.countFor(id) > 0; });
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(done) << c.file;
        EXPECT_EQ(recorder.countFor(id), 1) << c.file;
        EXPECT_EQ(recorder.deliveries.back().status, c.status) << c.file;
        // The measured time follows this text and differs from run to run, so the test only looks
        // for the blank line somewhere after it.
        const std::string announced = "Load image threaded\"" + path + "\"\n[Timer] Image loaded in :  : ";
        const std::size_t at = out.find(announced);
        ASSERT_NE(at, std::string::npos) << out;
        EXPECT_NE(out.find("\n\n", at + announced.size()), std::string::npos) << out;
        if (c.status == ResourceResponse::Loaded) {
            EXPECT_EQ(image(c.file)->getSize(), sf::Vector2u(c.size, c.size));
            // The worker's texture is usable on the main thread.
            sf::Image copy = image(c.file)->copyToImage();
            EXPECT_EQ(copy.getPixel(3, 5), sf::Color(200, 40, 10));
        } else {
            // A failed load leaves nothing catalogued: the name can be loaded again.
            EXPECT_FALSE(handedOut(c.file));
        }
    }
}

TEST_F(ResourceQueueTest, TheWorkerAnswersAnUnloadSilentlyAndTheFrameAppliesIt)
{
    openWindow();
    queue->startWorkers();
    ASSERT_NE(data->loadImage("u", picture("u.png", 8), nullptr, false, "General"), 0);
    // The image was loaded directly before this point, so the captured text covers the unload
    // alone.
    testing::internal::CaptureStdout();
    ASSERT_GT(image("u")->unload(true), 0);
    // Waits on the catalogue and not on the recorder, because the image was loaded without a
    // listener.
    const bool done = runFramesUntil([&] { return !handedOut("u"); });
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(done);
    EXPECT_EQ(out.find("Load image threaded"), std::string::npos) << out;
    EXPECT_EQ(data->getImageCount(), 0u);
}

TEST_F(ResourceQueueTest, StoppingTheWorkerLetsTheLoadUnderWayFinish)
{
    openWindow();
    queue->startWorkers();
    // 1024 by 1024 pixels, to make the load last long enough to be caught in progress.
    loadAsync("big", picture("big.png", 1024));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Also ends when the queue is empty and nothing is busy, which means that the load is already
    // over. The assertion below then reports it instead of letting the test pass for nothing.
    while (!queue->isBusy() && queue->hasPendingRequests() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    ASSERT_TRUE(queue->isBusy()) << "the worker finished before it could be stopped";
    // Must return only after the load in progress has ended and its response is queued. No frame
    // has run, so that response is still there to be popped.
    queue->stopWorkers();
    EXPECT_FALSE(queue->isBusy());
    ResourceResponse response;
    // A status no finished load gives, so a pop that fills in nothing cannot pass for Loaded.
    response.status = -1;
    queue->popResponse(response);
    EXPECT_EQ(response.status, ResourceResponse::Loaded);
    EXPECT_EQ(response.name, "big");
}

TEST_F(ResourceQueueTest, AnIdleWorkerReportsThatItIsNotWorking)
{
    queue->startWorkers();
    bool sawIdle = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!sawIdle && std::chrono::steady_clock::now() < end) {
        // One sample could fall within a pass of the worker, so the flag is read again and again
        // until it is seen down once.
        sawIdle = !queue->isWorking();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    EXPECT_TRUE(sawIdle);
}

// Loads, unloads and cancellations from the main thread, at random moments,
// while the worker works: nothing is delivered twice, nothing cancelled is
// delivered, one delivery per frame, and every other load arrives.
TEST_F(ResourceQueueTest, LoadUnloadAndCancelWhileTheWorkerWorks)
{
    openWindow();
    queue->startWorkers();
    std::vector<std::string> names;
    std::map<std::string, std::string> paths;
    for (int i = 0; i < 10; ++i) {
        const std::string name = "s" + std::to_string(i) + ".png";
        names.push_back(name);
        // The side lengths cycle through 32, 80, 128, 176 and 224, so loads take different times.
        // The red value is at most 20 * 9 = 180 and fits in a byte.
        paths[name] = picture(name, 32u + 48u * static_cast<unsigned>(i % 5),
                              sf::Color(static_cast<sf::Uint8>(20 * i), 100, 50));
    }
    // What the test expects of one request id. The flag unloaded is set when a later load of the
    // same name is accepted, not when the image goes; it keeps the search below from picking the
    // older id.
    struct Load {
        std::string name;
        bool cancelled;
        bool unloaded;
    };
    std::map<std::int32_t, Load> loads;
    // The fixed seed repeats the sequence of draws, but which step uses which draw still depends
    // on how far the worker has come.
    std::mt19937 random(1234);
    std::set<int> framesWithDelivery;

    auto delivered = [&](std::int32_t _id) { return recorder.countFor(_id) > 0; };
    // Once the worker has made its first pass, its thread is up. The limit
    // only guards against a hang: under ThreadSanitizer on two processors
    // the 400 steps took more than 30 s.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    while (!queue->isWorking() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Runs at least 400 steps and goes on until 15 deliveries were made, so a slow worker does not
    // leave the final checks with too little to look at.
    for (int step = 0; (step < 400 || recorder.deliveries.size() < 15) && std::chrono::steady_clock::now() < end;
         ++step) {
        const std::string& name = names[random() % names.size()];
        const int action = static_cast<int>(random() % 8);
        // Request ids are positive, so 0 is free to mean that the name has no load to follow.
        std::int32_t current = 0;
        for (const auto& [id, load] : loads)
            if (load.name == name && !load.unloaded)
                current = id;
        // Loads again only when the name is free and its last load is settled: none, cancelled or
        // delivered. The test for 0 comes first, so loads[current] cannot create an entry for an
        // id that does not exist.
        if (!handedOut(name) && (current == 0 || loads[current].cancelled || delivered(current))) {
            const std::int32_t id = loadAsync(name, paths[name]);
            // A refused load leaves the records untouched, and the name gets another try in a
            // later step.
            if (id > 0) {
                if (current)
                    loads[current].unloaded = true;
                loads[id] = Load{name, false, false};
            }
        } else if (current && !delivered(current) && !loads[current].cancelled && action == 0) {
            // The random flag covers both kinds of cancellation. Without unloading, the image
            // stays handed out and blocks a new load until the third branch removes it.
            queue->cancelRequest(current, (random() & 1u) != 0);
            loads[current].cancelled = true;
        } else if (current && delivered(current) && action == 1) {
            Image* shown = image(name);
            if (shown)
                shown->unload(true);
        } else if (current && loads[current].cancelled && action == 2) {
            // An image left behind by a cancellation without unload.
            data->unloadImage(name, nullptr, false);
        }
        const std::size_t before = recorder.deliveries.size();
        frame();
        EXPECT_LE(recorder.deliveries.size(), before + 1);
        // Pausing in about a third of the steps varies how the two threads overlap.
        if (random() % 3 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const bool drained = runFramesUntil([&] {
        // An empty queue and an idle worker are not enough, since answered requests may still wait
        // for their frame. So each load that was not cancelled must also have been delivered.
        if (queue->hasPendingRequests() || queue->isBusy())
            return false;
        for (const auto& [id, load] : loads)
            if (!load.cancelled && !delivered(id))
                return false;
        return true;
    });
    EXPECT_TRUE(drained);
    // insert() reports false in second when the frame number is already in the set, which would
    // mean two deliveries in one update.
    for (const Delivery& delivery : recorder.deliveries)
        EXPECT_TRUE(framesWithDelivery.insert(delivery.frame).second) << "two deliveries in frame " << delivery.frame;
    int cancelledCount = 0;
    for (const auto& [id, load] : loads) {
        cancelledCount += load.cancelled ? 1 : 0;
        // Exactly once for a load that was kept and not at all for a cancelled one, wherever the
        // cancellation met it.
        EXPECT_EQ(recorder.countFor(id), load.cancelled ? 0 : 1) << load.name << " id " << id;
    }
    for (const Delivery& delivery : recorder.deliveries)
        EXPECT_EQ(delivery.status, ResourceResponse::Loaded) << delivery.name;
    // Guards against an empty success: a run without cancellations, or with hardly any deliveries,
    // would meet the checks above without testing much.
    EXPECT_GT(cancelledCount, 0);
    EXPECT_GT(recorder.deliveries.size(), 10u);
}

TEST_F(ResourceQueueTest, ReleasingTheQueueStopsTheWorkerAndDropsWhatIsLeft)
{
    openWindow();
    queue->startWorkers();
    for (int i = 0; i < 4; ++i) {
        const std::string name = "r" + std::to_string(i) + ".png";
        loadAsync(name, picture(name, 256));
    }
    // Gives the worker time to begin, so the release probably meets one load in progress and
    // others still queued. No frame runs, so nothing may have been delivered.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ResourceBackgroundQueue::releaseInstance();
    EXPECT_TRUE(recorder.deliveries.empty());
    // Requests now find no queue and are refused.
    EXPECT_EQ(loadAsync("late.png", picture("late.png", 4)), -1);
    // The old pointer went stale with the release. Fetching a new instance gives the fixture a
    // live queue again, which TearDown then releases.
    queue = ResourceBackgroundQueue::getInstance();
}

} // namespace
