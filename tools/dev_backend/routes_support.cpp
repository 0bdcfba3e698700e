// Support tickets: each user's own conversations with the operator's support
// team, kept with the rest of the lasting state. A ticket is a record of
// "support_tickets", a message one of "support_messages" (both outside any
// store). Every route answers 404 for a ticket of another user. Support's
// side (a reply, closing a ticket) is the admin path's, for tests and demos.
#include <algorithm>

#include "crypto.h"
#include "routes.h"

namespace qiro::devbackend {

namespace support_routes_detail {

// Collection names passed to each record read and write here. Stored tickets and messages are
// found again by these exact strings, so changing one would leave earlier rows unread.
constexpr const char* kTickets = "support_tickets";
constexpr const char* kMessages = "support_messages";
// Counted in characters after trimming, not in bytes. The error text in createTicket spells out
// the same 10, so the two have to change together.
constexpr std::size_t kMinMessageChars = 10;

// Counts the characters of UTF-8 text by skipping continuation bytes, which have the bit form
// 10xxxxxx. "é" is the bytes C3 A9: C3 counts and A9 does not, so "café" is 5 bytes but 4
// characters.
std::size_t codePoints(const std::string& s) {
  return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char ch) {
    return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  }));
}

std::vector<Record> messagesOf(State& st, const std::string& ticketId) {
  return st.recordsWith(kMessages, "", "ticketId", ticketId);
}

// What the client reads of a ticket: the last message, its time and the
// support messages the user has not read yet.
Json presentTicket(State& st, const Record& ticket) {
  const std::vector<Record> messages = messagesOf(st, ticket.id);
  std::int64_t unread = 0;
  for (const Record& m : messages) {
    // A message without the flag counts as unread. The user's own messages never count, whatever
    // their flag says.
    if (text(m.body, "senderType") != "user" && !flag(m.body, "readByUser", false)) ++unread;
  }
  Json out{{"id", ticket.id},
           {"type", text(ticket.body, "type")},
           {"subject", text(ticket.body, "subject")},
           {"status", text(ticket.body, "status", "open")},
           {"appVersion", text(ticket.body, "appVersion")},
           {"createdAt", text(ticket.body, "createdAt")},
           {"unreadCount", unread}};
  // A ticket without messages gets neither key, rather than empty ones. The sort in listTickets
  // tests for lastMessageAt and falls back to createdAt.
  if (!messages.empty()) {
    out["lastMessage"] = text(messages.back().body, "content");
    out["lastMessageAt"] = text(messages.back().body, "createdAt");
  }
  return out;
}

Json presentMessage(const Record& m) {
  return Json{{"id", m.id},
              {"ticketId", text(m.body, "ticketId")},
              {"senderType", text(m.body, "senderType")},
              {"content", text(m.body, "content")},
              {"createdAt", text(m.body, "createdAt")}};
}

// The caller's ticket; 404 for an unknown one and for another user's.
Record ownTicket(Ctx& c, const std::string& id) {
  // The three refusals give one and the same answer, so a caller cannot tell an id that does not
  // exist from one that belongs to somebody else.
  std::optional<Record> ticket = c.state.record(kTickets, id);
  if (!ticket || ticket->deleted || text(ticket->body, "userId") != c.caller().id) {
    throw ApiError(404, "NOT_FOUND", "ticket not found");
  }
  return *ticket;
}

// The one place where messages are made, for the user, for support and for the demo data. The
// sender decides the read flag: a user's message starts as read, one from support stays unread
// until listMessages is called.
Record addMessage(State& st, const std::string& ticketId, const std::string& senderType, const std::string& content,
                  std::int64_t at) {
  Record message{kMessages, newUuid(), "",
                 Json{{"ticketId", ticketId},
                      {"senderType", senderType},
                      {"content", content},
                      {"createdAt", isoTime(at)},
                      {"readByUser", senderType == "user"}}};
  st.saveRecord(message);
  return message;
}

Reply listTickets(Ctx& c) {
  std::vector<Json> tickets;
  for (const Record& t : c.state.recordsWith(kTickets, "", "userId", c.caller().id)) {
    tickets.push_back(presentTicket(c.state, t));
  }
  // Latest activity first.
  const auto activity = [](const Json& t) {
    // Times are compared as text. Both come from isoTime, so the order holds as long as that form
    // sorts later times after earlier ones.
    return t.contains("lastMessageAt") ? t["lastMessageAt"].get<std::string>() : t["createdAt"].get<std::string>();
  };
  // The greater-than comparison puts the newest first. Tickets with equal times keep the order in
  // which the records were read.
  std::stable_sort(tickets.begin(), tickets.end(),
                   [&](const Json& a, const Json& b) { return activity(a) > activity(b); });
  return ok(Json{{"tickets", tickets}});
}

Reply createTicket(Ctx& c) {
  checkFields(c.body, {{"type", Kind::Text, Need::Required},
                       {"subject", Kind::Text, Need::Required},
                       {"message", Kind::Text, Need::Required},
                       {"appVersion", Kind::Text}});
  const std::string type = text(c.body, "type");
  if (type != "contact" && type != "bug") throw ApiError(400, "VALIDATION_ERROR", "type must be contact or bug");
  const std::string subject = trimmed(text(c.body, "subject"));
  // The message is kept as sent (a bug report ends with a line break).
  const std::string message = text(c.body, "message");
  if (subject.empty()) throw ApiError(400, "VALIDATION_ERROR", "subject is required", {{"field", "subject"}});
  // The length is judged on the trimmed text while the untrimmed text is stored. Ten spaces
  // followed by "help" count as 4 and are refused.
  if (codePoints(trimmed(message)) < kMinMessageChars) {
    throw ApiError(400, "VALIDATION_ERROR", "message must be at least 10 characters", {{"field", "message"}});
  }
  // One reading of the clock serves both the ticket and its first message, so a new ticket's
  // createdAt and lastMessageAt agree.
  const std::int64_t now = c.now();
  Record ticket{kTickets, newUuid(), "",
                Json{{"userId", c.caller().id},
                     {"type", type},
                     {"subject", subject},
                     {"status", "open"},
                     {"appVersion", text(c.body, "appVersion")},
                     {"createdAt", isoTime(now)}}};
  c.state.saveRecord(ticket);
  // Has to come before presentTicket, which reads the stored messages. Otherwise the answer would
  // show a new ticket without its lastMessage.
  addMessage(c.state, ticket.id, "user", message, now);
  return ok(Json{{"ticketId", ticket.id}, {"ticket", presentTicket(c.state, ticket)}}, 201);
}

// The conversation; reading it marks support's messages read.
Reply listMessages(Ctx& c) {
  const Record ticket = ownTicket(c, c.param(0));
  Json messages = Json::array();
  // Each record is taken by copy because the flag is changed before saving. Messages already read
  // are not saved again, so a second reading writes nothing.
  for (Record m : messagesOf(c.state, ticket.id)) {
    if (!flag(m.body, "readByUser", false)) {
      m.body["readByUser"] = true;
      c.state.saveRecord(m);
    }
    messages.push_back(presentMessage(m));
  }
  // The ticket is presented after the loop, so its unreadCount already reflects the messages just
  // marked and comes out as 0.
  return ok(Json{{"ticket", presentTicket(c.state, ticket)}, {"messages", std::move(messages)}});
}

Reply postMessage(Ctx& c) {
  const Record ticket = ownTicket(c, c.param(0));
  checkFields(c.body, {{"content", Kind::Text, Need::Required}});
  // Unlike the first message of a ticket, a later one is stored trimmed and needs only one
  // character that is not blank.
  const std::string content = trimmed(text(c.body, "content"));
  if (content.empty()) throw ApiError(400, "VALIDATION_ERROR", "content is required", {{"field", "content"}});
  if (text(ticket.body, "status") == "closed") throw ApiError(400, "TICKET_CLOSED", "the ticket is closed");
  return ok(presentMessage(addMessage(c.state, ticket.id, "user", content, c.now())), 201);
}

const Route kSupportRoutes[] = {
    {"GET", "/support/tickets", Access::Account, listTickets},
    {"POST", "/support/tickets", Access::Account, createTicket},
    {"GET", "/support/tickets/{}/messages", Access::Account, listMessages},
    {"POST", "/support/tickets/{}/messages", Access::Account, postMessage},
};

}  // namespace support_routes_detail

std::span<const Route> supportRoutes() { return support_routes_detail::kSupportRoutes; }

Json supportAdmin(State& st, const std::string& method, const std::string& what, const Json& body) {
  namespace d = support_routes_detail;
  // what: "/tickets", "/tickets/<id>/reply" or "/tickets/<id>/close".
  if (what == "/tickets" && method == "GET") {
    Json all = Json::array();
    for (const Record& t : st.records(d::kTickets, "", std::nullopt, false)) {
      Json ticket = d::presentTicket(st, t);
      ticket["userId"] = text(t.body, "userId");
      Json messages = Json::array();
      for (const Record& m : d::messagesOf(st, t.id)) messages.push_back(d::presentMessage(m));
      ticket["messages"] = std::move(messages);
      all.push_back(std::move(ticket));
    }
    return Json{{"tickets", std::move(all)}};
  }
  const std::string prefix = "/tickets/";
  const auto slash = what.rfind('/');
  // Traced for "/tickets/abc/reply": the prefix is 9 long and the last slash is at 12, so the id
  // is "abc" and the action "reply". "/tickets/abc" has its last slash at 8 and "/tickets//close"
  // at 9; both fail the test and get the 404.
  if (method != "POST" || what.rfind(prefix, 0) != 0 || slash <= prefix.size()) {
    throw ApiError(404, "NOT_FOUND", "no admin route " + method + " /support" + what);
  }
  const std::string id = what.substr(prefix.size(), slash - prefix.size());
  const std::string action = what.substr(slash + 1);
  std::optional<Record> ticket = st.record(d::kTickets, id);
  if (!ticket || ticket->deleted) throw ApiError(404, "NOT_FOUND", "ticket not found");
  // Leaving by an exception before commit rolls the change back, so a refused reply or an unknown
  // action stores nothing.
  SQLite::Transaction tx(st.db());
  Json out;
  if (action == "reply") {
    checkFields(body, {{"content", Kind::Text, Need::Required}});
    const std::string content = trimmed(text(body, "content"));
    if (content.empty()) throw ApiError(400, "VALIDATION_ERROR", "content is required");
    // The ticket's status is not looked at here, so support can still answer a ticket that is
    // closed to the user's own messages.
    out = d::presentMessage(d::addMessage(st, id, "support", content, st.now()));
  } else if (action == "close") {
    ticket->body["status"] = "closed";
    st.saveRecord(*ticket);
    out = d::presentTicket(st, *ticket);
  } else {
    throw ApiError(404, "NOT_FOUND", "no admin route " + method + " /support" + what);
  }
  tx.commit();
  return out;
}

void seedSupport(State& st) {
  namespace d = support_routes_detail;
  // The marker makes the seeding happen once. When the owner does not exist yet the function
  // returns without setting it, so a later call tries again.
  if (st.meta("seeded_support")) return;
  const auto owner = st.userByPhone(demo::kOwnerPhone);
  if (!owner) return;
  constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;
  const std::int64_t opened = st.now() - 12 * kDay;
  // The ticket, its messages and the marker are committed together. A failure part way leaves none
  // of them, and the next call starts afresh.
  SQLite::Transaction tx(st.db());
  Record ticket{d::kTickets, newUuid(), "",
                Json{{"userId", owner->id},
                     {"type", "contact"},
                     {"subject", "Receipt printer"},
                     {"status", "closed"},
                     {"appVersion", "mobile"},
                     {"createdAt", isoTime(opened)}}};
  st.saveRecord(ticket);
  d::addMessage(st, ticket.id, "user", "My 80 mm printer cuts the last line of the receipt.", opened);
  Record reply = d::addMessage(st, ticket.id, "support",
                               "Choose the 80 mm roll under Receipt layout in Settings, then print again.",
                               opened + 2 * 60 * 60 * 1000);
  // addMessage stores a support message as unread, so it is marked and saved a second time. The
  // closed demo ticket then shows an unreadCount of 0.
  reply.body["readByUser"] = true;
  st.saveRecord(reply);
  d::addMessage(st, ticket.id, "user", "That fixed it, thank you!", opened + 3 * 60 * 60 * 1000);
  st.setMeta("seeded_support", isoTime(st.now()));
  tx.commit();
}

}  // namespace qiro::devbackend
