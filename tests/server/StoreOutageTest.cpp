// While the store can't answer (its Redis down), every operation that needs
// it gets 503 with Retry-After, never a 500, so that a client or a load
// balancer tries again later or elsewhere; once Redis is back, it answers.
#include "StoreKinds.h"

namespace hog::server::test {
namespace {

using namespace std::chrono_literals;

std::string rawPost(const std::string& body) {
  return "POST " + std::string(wire::kEndpoint) + "? HTTP/1.1\r\nHost: a\r\nConnection: close\r\n"
         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

TEST(StoreOutageTest, ARedisDownIsA503UntilItIsBack) {
  StoreData data(StoreKind::redis);
  LiveServer server(data.open());
  ASSERT_EQ(server.text(submit("si", "Ann", 300, 1)), "1");

  data.redis().kill();
  const std::string operations[] = {"f=gr&u=" + u(1) + "&gi=1", "f=tr&l=10&gi=1", "f=cr", submit("si", "Bo", 500, 2)};
  for (const std::string& body : operations) {
    RawClient client(server.port());
    client.send(rawPost(body));
    std::string reply = client.readAll();
    EXPECT_EQ(statusOf(reply), 503) << body << ":\n" << reply;
    EXPECT_NE(reply.find("Retry-After: 1"), std::string::npos) << body << ":\n" << reply;
  }

  data.redis().start();
  ASSERT_TRUE(data.redis().answering());
  Answer answer;
  for (int i = 0; i < 100 && answer.status != 200; ++i) {  // its next try to connect, within a second
    answer = server.post("f=gr&u=" + u(1) + "&gi=1");
    if (answer.status != 200) std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(answer.status, 200) << answer.text;
  EXPECT_EQ(answer.text, "1");
  EXPECT_EQ(server.text("f=cr"), "1") << "the submission refused while Redis was down was not stored";
}

}  // namespace
}  // namespace hog::server::test
