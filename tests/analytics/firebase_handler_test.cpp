/*
 * Checks FirebaseHandler, which passes events and screen names to the live FirebaseManager on
 * behalf of a sender. Connect names that sender for one following call; without it, LogEvent and
 * SetScreen warn and send nothing. The fixture completes the manager's start-up first, so an event
 * missing from the sim was held back by the handler and is not waiting in the manager's queue.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/firebase_handler.h"
#include "firebase_fixture.h"

namespace stunt {
namespace {

using Names = std::vector<std::string>;

class FirebaseHandlerTest : public testing::FirebaseFixture {
 protected:
  FirebaseHandlerTest() {
    CreateManager();
    StartUp();
    handler = engine.CreateObject("Shop Panel")->AddComponent<FirebaseHandler>();
    button = engine.CreateObject("BuyButton");
  }

  FirebaseHandler* handler = nullptr;
  GameObject* button = nullptr;
};

TEST_F(FirebaseHandlerTest, WithoutConnectionWarnsAndLogsNothing) {
  handler->LogEvent("shop_buy");
  handler->SetScreen("Shop");
  EXPECT_TRUE(log.Contains(
      "Logging Firebase Event through FirebaseHandler on Shop Panel requires a Connection to be Established first"));
  EXPECT_TRUE(log.Contains(
      "Setting Firebase Screen through FirebaseHandler on Shop Panel requires a Connection to be Established first"));
  EXPECT_TRUE(sim().analytics().Events().empty());
}

TEST_F(FirebaseHandlerTest, ConnectionReportsTheSenderForOneCall) {
  handler->Connect(button);
  handler->LogEvent("shop_buy");
  handler->LogEvent("shop_buy_again");  // the sender was forgotten
  handler->Connect(button);
  handler->SetScreen("Shop");

  EXPECT_TRUE(log.Contains("Logging Firebase event shop_buy by BuyButton"));
  EXPECT_TRUE(log.Contains(
      "Logging Firebase Event through FirebaseHandler on Shop Panel requires a Connection to be Established first"));
  EXPECT_TRUE(log.Contains("Setting Firebase screen Shop by BuyButton"));
  // Two of the three calls get through. A screen is sent as an event named screen_view, so it
  // shows up in both lists.
  EXPECT_EQ(sim().analytics().EventNames(), (Names{"shop_buy", "screen_view"}));
  EXPECT_EQ(sim().analytics().ScreenViews(), (Names{"Shop"}));
}

TEST_F(FirebaseHandlerTest, DestroyedSenderCountsAsNoConnection) {
  handler->Connect(button);
  // The handler still has its connection when the button goes, so it must notice that the sender
  // no longer exists.
  engine.Destroy(button);
  engine.Frame();
  handler->LogEvent("shop_buy");
  EXPECT_TRUE(log.ContainsSubstring("requires a Connection to be Established first"));
  EXPECT_TRUE(sim().analytics().Events().empty());
}

TEST_F(FirebaseHandlerTest, WithoutManagerWarnsInsteadOfFailing) {
  engine.Destroy(FirebaseManager::Main->gameObject());
  engine.Frame();
  // Connected on purpose, so the missing manager is the one reason left for the warning.
  handler->Connect(button);
  handler->LogEvent("shop_buy");
  EXPECT_TRUE(log.Contains("FirebaseHandler on Shop Panel: no FirebaseManager is live; event shop_buy not logged"));
  EXPECT_TRUE(sim().analytics().Events().empty());
}

}  // namespace
}  // namespace stunt
