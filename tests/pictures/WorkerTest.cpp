// The worker thread that decodes pictures: results in order, the time and
// memory budgets, pictures forgotten on the way.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "runtime/pictures/PictureWorker.h"
#include "tests/pictures/Corpus.h"
#include "tests/pictures/Encode.h"
#include "tests/platform/Png.h"

namespace hog::test {
namespace {

using namespace std::chrono_literals;
using pictures::DecodedPicture;
using pictures::PictureWorker;

// Opaque, with blue equal to the column, so the picture is not one flat colour.
std::string smallPng() {
  return writePng(paint(8, 8, [](int x, int) { return std::array<std::uint8_t, 4>{1, 2, static_cast<std::uint8_t>(x), 255}; }));
}

// Takes results until nothing is unfinished (at most 10 s).
std::vector<DecodedPicture> takeAll(PictureWorker& worker) {
  std::vector<DecodedPicture> all;
  // The deadline turns a stuck worker into a failed comparison of results instead of a test that
  // hangs.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (worker.unfinished() > 0 && std::chrono::steady_clock::now() < deadline) {
    for (DecodedPicture& r : worker.takeFinished()) all.push_back(std::move(r));
    std::this_thread::sleep_for(1ms);
  }
  // Picks up what was finished after the last take inside the loop, for example during the sleep.
  for (DecodedPicture& r : worker.takeFinished()) all.push_back(std::move(r));
  return all;
}

std::vector<int> ids(const std::vector<DecodedPicture>& results) {
  std::vector<int> out;
  for (const DecodedPicture& r : results) out.push_back(r.id);
  return out;
}

TEST(PictureWorker, DecodesEachPictureInTurnAndReportsItOnce) {
  PictureWorker worker;
  // The slow picture goes first: if the small one could overtake it, the ids would not come back
  // as 1, 2, 3. The second one is expected to fail, and must still keep its place in the order.
  ASSERT_TRUE(worker.submit(1, corpusPicture("large-4096.png")));
  ASSERT_TRUE(worker.submit(2, corpusPicture("svg-behind-jpeg-header.jpg")));
  ASSERT_TRUE(worker.submit(3, smallPng()));
  EXPECT_EQ(worker.unfinished(), 3);
  const std::vector<DecodedPicture> results = takeAll(worker);
  ASSERT_EQ(ids(results), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(results[0].decoded.ok()) << results[0].decoded.error;
  EXPECT_EQ(results[0].decoded.pixels.w, 640);  // shrunk to fit the port
  EXPECT_FALSE(results[1].decoded.ok());
  EXPECT_TRUE(results[2].decoded.ok()) << results[2].decoded.error;
  // Once everything is taken the count is back at zero, and a second take finds nothing to report
  // again.
  EXPECT_EQ(worker.unfinished(), 0);
  EXPECT_TRUE(worker.takeFinished().empty());
}

TEST(PictureWorker, ADecodeOverItsTimeBudgetIsAbandoned) {
  // The second argument holds the budgets, time first. The large picture cannot be done in 1 ms,
  // while the 8 by 8 one is expected to be.
  PictureWorker worker({}, {1ms});
  ASSERT_TRUE(worker.submit(1, corpusPicture("large-4096.png")));
  ASSERT_TRUE(worker.submit(2, smallPng()));
  const std::vector<DecodedPicture> results = takeAll(worker);
  ASSERT_EQ(ids(results), (std::vector<int>{1, 2}));
  EXPECT_EQ(results[0].decoded.error, "its decode took longer than 1 ms");
  // An abandoned decode hands over no half-filled pixels, only the error.
  EXPECT_TRUE(results[0].decoded.pixels.rgba.empty());
  EXPECT_TRUE(results[1].decoded.ok()) << results[1].decoded.error;  // the next one has a budget of its own
}

TEST(PictureWorker, RefusesBytesOverTheWaitingBudget) {
  const std::string png = smallPng();
  // With n bytes per PNG the budget is 2n + 1: two fit and leave 1 byte over, so the third is
  // refused.
  PictureWorker worker({}, {2000ms, png.size() * 2 + 1});
  EXPECT_TRUE(worker.submit(1, png));
  EXPECT_TRUE(worker.submit(2, png));
  EXPECT_FALSE(worker.submit(3, png));
  EXPECT_EQ(ids(takeAll(worker)), (std::vector<int>{1, 2}));
  EXPECT_TRUE(worker.submit(4, png));  // decoded pictures leave the budget
  EXPECT_EQ(ids(takeAll(worker)), (std::vector<int>{4}));
}

TEST(PictureWorker, AForgottenPictureIsNeverReported) {
  PictureWorker worker;
  // The large picture keeps the worker busy, so that 2 is still waiting when it is cancelled.
  ASSERT_TRUE(worker.submit(1, corpusPicture("large-4096.png")));
  ASSERT_TRUE(worker.submit(2, smallPng()));
  ASSERT_TRUE(worker.submit(3, smallPng()));
  worker.cancel(2);  // waiting
  worker.cancel(1);  // under way (or finished and not taken)
  // Picture 3 must still be decoded after both cancels. The cancelled ones have to leave the
  // unfinished count too, or takeAll would run on to its deadline.
  EXPECT_EQ(ids(takeAll(worker)), (std::vector<int>{3}));
}

}  // namespace
}  // namespace hog::test
