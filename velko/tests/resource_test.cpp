/*
 * Tests resources, their requests and their handles without a real background queue.
 * RecordingQueue stands in for it: it keeps the requests it accepts so that a test can read them,
 * and refuses them when told to. The tests follow who owns an image through load and unload, with
 * TrackedImage raising a flag on destruction, while listeners write to the shared list behind
 * calls(). SetUp clears that list and installs the queue; TearDown removes the queue and releases
 * the data manager, so no catalogue carries over to the next test.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "resourcetesthelpers.h"
#include "velko/graphic/image.h"
#include "velko/resources/datamanager.h"
#include "velko/resources/resource.h"

using namespace velko;
using resourcetest::LogCapture;
using resourcetest::RecordingQueue;
using resourcetest::TempDir;

namespace {

// One list for listeners and callback alike, so the order between the two kinds can be compared.
std::vector<std::string>& calls()
{
    static std::vector<std::string> list;
    return list;
}

class NamedListener : public Resource::Listener {
public:
    explicit NamedListener(std::string _name) : m_name(std::move(_name)) {}
    void onResponse(ResourceResponse* _response) override
    {
        calls().push_back(m_name + ":" + std::to_string(_response->status));
    }

private:
    std::string m_name;
};

void recordCallback(ResourceResponse* _response)
{
    calls().push_back("callback:" + std::to_string(_response->status));
}

// An image that tells when it is destroyed.
class TrackedImage : public Image {
public:
    // The flag is written from the destructor, so it must outlive the image, including handles
    // still sitting in the recorded requests.
    TrackedImage(const std::string& _name, const std::string& _path, bool* _destroyed)
        : Image(_name, _path), m_destroyed(_destroyed)
    {
    }
    ~TrackedImage() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

// A resource that is not an image, for the casts that must answer null.
class PlainResource : public Resource {};

class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        calls().clear();
        RecordingQueue::install();
    }
    void TearDown() override
    {
        RecordingQueue::uninstall();
        DataManager::releaseInstance();
    }
};

} // namespace

TEST_F(ResourceTest, ListenersAreToldOnceEachInOrderThenTheCallback)
{
    Resource resource("a", "a.png");
    NamedListener first("first");
    NamedListener second("second");
    NamedListener stranger("stranger");
    resource.setCallback(&recordCallback);
    resource.addListener(&first);
    resource.addListener(&second);
    // A repeated add must not bring a second call, and removing a listener that was never added
    // must do no harm. Loaded shows up as 4 in the expected texts.
    resource.addListener(&first);
    resource.removeListener(&stranger);

    ResourceResponse response;
    response.status = ResourceResponse::Loaded;
    resource.notifyListeners(&response);
    EXPECT_EQ(calls(), (std::vector<std::string>{"first:4", "second:4", "callback:4"}));

    calls().clear();
    resource.removeListener(&first);
    resource.setCallback(nullptr);
    resource.notifyListeners(&response);
    EXPECT_EQ(calls(), (std::vector<std::string>{"second:4"}));

    calls().clear();
    resource.removeListener(&second);
    resource.notifyListeners(&response);
    EXPECT_TRUE(calls().empty());
}

TEST_F(ResourceTest, RequestsCompareByKindAndIdOnly)
{
    struct Case {
        int kindA, idA;
        const char* nameA;
        int kindB, idB;
        const char* nameB;
        bool equal;
    };
    const Case cases[] = {
        {1, 7, "a", 1, 7, "b", true},
        {1, 7, "a", 2, 7, "a", false},
        {2, 7, "a", 2, 8, "a", false},
        {2, 3, "", 2, 3, "x", true},
    };
    for (const Case& test : cases) {
        ResourceRequest a;
        ResourceRequest b;
        a.kind = test.kindA;
        a.id = test.idA;
        a.name = a.path = test.nameA;
        b.kind = test.kindB;
        b.id = test.idB;
        b.name = b.path = test.nameB;
        // Only b carries a handle, so the rows that expect equality also show that the resource is
        // left out of the comparison.
        b.resource = ResourcePtr(new PlainResource());
        EXPECT_EQ(a == b, test.equal) << test.kindA << "/" << test.idA << " vs " << test.kindB << "/" << test.idB;
    }
    ResourceRequest fresh;
    EXPECT_EQ(fresh.kind, 0);
    EXPECT_EQ(fresh.id, -1);
    EXPECT_EQ(fresh.resource.get(), nullptr);
}

TEST_F(ResourceTest, RequestIdsArePositiveDistinctAndStable)
{
    std::set<std::int32_t> ids;
    // All hundred stay alive until the ids have been compared, so the test claims distinct ids for
    // resources that exist together.
    std::vector<Resource*> live;
    for (int i = 0; i < 100; ++i) {
        live.push_back(new PlainResource());
        EXPECT_GT(live.back()->getRequestId(), 0);
        ids.insert(live.back()->getRequestId());
    }
    EXPECT_EQ(ids.size(), live.size());
    std::int32_t first = live.front()->getRequestId();
    live.front()->setName("renamed");
    EXPECT_EQ(live.front()->getRequestId(), first);
    for (Resource* resource : live)
        delete resource;
}

TEST_F(ResourceTest, CastsNarrowOnlyImages)
{
    ResourcePtr empty;
    ResourcePtr plain(new PlainResource());
    Image* image = new Image("i", "i.png");
    ResourcePtr imageHandle(image);

    // Both casts answer null for a resource of another class. They differ on an empty handle: the
    // unchecked one gives null, while the other stops the program on an assertion.
    EXPECT_EQ(resourceToImageUnchecked(empty), nullptr);
    EXPECT_EQ(resourceToImageUnchecked(plain), nullptr);
    EXPECT_EQ(resourceToImage(plain), nullptr);
    EXPECT_EQ(resourceToImageUnchecked(imageHandle), image);
    EXPECT_EQ(resourceToImage(imageHandle), image);
    // Runs the call in a child process and matches its error output against the text, so the test
    // program itself survives.
    EXPECT_DEATH(resourceToImage(empty), "m_pointer != 0");
}

TEST_F(ResourceTest, FailedLoadAtOnceDestroysTheResourceAndCataloguesNothing)
{
    TempDir dir;
    bool destroyed = false;
    // A failed load destroys the image itself, so the pointer is dead after the next line and the
    // test must not delete it.
    Image* image = new TrackedImage("ship", dir.path("missing.png"), &destroyed);
    EXPECT_EQ(image->load(false), 0);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(DataManager::getInstance()->getImageCount(), 0u);
}

TEST_F(ResourceTest, BackgroundLoadCataloguesAtOnceAndQueuesTheRequest)
{
    Image* image = new Image("ship", "data/ship.png");
    std::intptr_t id = image->load(true);

    EXPECT_EQ(id, image->getRequestId());
    EXPECT_TRUE(image->isBackgroundLoaded());
    ASSERT_EQ(RecordingQueue::requests().size(), 1u);
    const ResourceRequest& request = RecordingQueue::requests().front();
    EXPECT_EQ(request.kind, ResourceRequest::Load);
    EXPECT_EQ(request.id, image->getRequestId());
    EXPECT_EQ(request.name, "ship");
    EXPECT_EQ(request.path, "data/ship.png");
    EXPECT_EQ(request.resource.get(), image);

    DataManager* manager = DataManager::getInstance();
    EXPECT_EQ(manager->getImageCount(), 1u);
    // Takes the image out of the catalogue while the recorded request still has a handle, which is
    // what keeps the name readable below.
    manager->discardImage("ship", image, true);
    EXPECT_EQ(manager->getImageCount(), 0u);
    // The queued request still holds the image.
    EXPECT_EQ(resourceToImage(RecordingQueue::requests().front().resource)->getName(), "ship");
}

TEST_F(ResourceTest, RefusedBackgroundLoadLeavesNoBlankImage)
{
    // No test here switches this back on, so the tests that follow rely on install or uninstall to
    // do it.
    RecordingQueue::accepting() = false;
    bool destroyed = false;
    Image* image = new TrackedImage("ship", "data/ship.png", &destroyed);
    // The refused load returns -1 and must destroy the image, since neither the catalogue nor a
    // request owns it.
    EXPECT_EQ(image->load(true), -1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(DataManager::getInstance()->getImageCount(), 0u);
}

TEST_F(ResourceTest, BackgroundLoadOfATakenNameSaysSoAndStillQueues)
{
    DataManager* manager = DataManager::getInstance();
    manager->addImage("ship", new Image("ship", "first.png"));
    LogCapture log;
    bool destroyed = false;
    // Its name is taken, so the catalogue does not keep this image. The handle in the queued
    // request is its one owner, and clearing the requests destroys it.
    Image* image = new TrackedImage("ship", "second.png", &destroyed);
    EXPECT_EQ(image->load(true), image->getRequestId());
    EXPECT_NE(LogCapture::text().find("[Resource] Image already registered\n"), std::string::npos);
    EXPECT_EQ(RecordingQueue::requests().size(), 1u);
    EXPECT_FALSE(destroyed);
    RecordingQueue::requests().clear();
    EXPECT_TRUE(destroyed);
    // The catalogue kept its first image.
    EXPECT_EQ(manager->getImageCount(), 1u);
}

TEST_F(ResourceTest, UnloadRequestsCarryNoHandle)
{
    DataManager* manager = DataManager::getInstance();
    Image* image = new Image("ship", "ship.png");
    manager->addImage("ship", image);

    EXPECT_EQ(image->unload(true), image->getRequestId());
    ASSERT_EQ(RecordingQueue::requests().size(), 1u);
    EXPECT_EQ(RecordingQueue::requests().front().kind, ResourceRequest::Unload);
    // An unload is identified by kind, id and name alone; it does not keep the image alive.
    EXPECT_EQ(RecordingQueue::requests().front().resource.get(), nullptr);
    EXPECT_EQ(RecordingQueue::requests().front().name, "ship");

    RecordingQueue::accepting() = false;
    // A refused unload changes nothing: the image is still catalogued and can be unloaded at once
    // afterwards.
    EXPECT_EQ(image->unload(true), -1);
    EXPECT_EQ(manager->getImageCount(), 1u);
    // At once the image leaves the catalogue (and is destroyed with it).
    EXPECT_EQ(image->unload(false), 1);
    EXPECT_EQ(manager->getImageCount(), 0u);
}

TEST_F(ResourceTest, WithoutAQueueBackgroundRequestsAreRefused)
{
    // TearDown uninstalls again, so uninstall has to bear a second call in a row.
    RecordingQueue::uninstall();
    // The refused unload leaves ownership alone, so the image can live on the stack.
    Image image("ship", "ship.png");
    EXPECT_EQ(image.unload(true), -1);
}
