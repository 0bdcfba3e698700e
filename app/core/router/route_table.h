#pragma once
// The application's routes, in matching order: for each path pattern the
// screen it shows (a QML file), the way its page enters, whether it sits in
// the desktop chrome, and how the navigation's extra becomes the screen's
// initial properties.
//
// Patterns are lower-case paths of literal segments and `:name` parameters;
// a parameter matches exactly one non-empty segment. Routes are tried in
// table order and the first that matches the whole path wins, so
// `/invoices/new` (listed before `/invoices/:id`) never reaches the invoice
// detail screen.
//
// Screens are QML files at `qrc:/Qiro/<Module>/<ScreenName>.qml`. A screen
// whose file is not there yet is shown as the shared placeholder naming the
// route; when the file appears the router shows it, with no change here.
// A screen receives its path parameters and extras as initial properties,
// under the names of this table (camelCase): declare them as properties.
#include <QVariantMap>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qiro::router {

enum class PageKind {
  plain,       // the stack's standard transition
  sharedAxis,  // the shared-axis transition (320 ms forward, 240 ms back)
  section,     // no transition on a wide window, else shared-axis
};

// How a route reads the navigation's extra.
enum class ExtraForm {
  none,            // the route takes no extra; whatever comes is ignored
  text,            // a text or nothing; another type is a programming error
  strictMap,       // a map or nothing (an empty map); another type is an error
  looseMap,        // read as a map when it is one, else as an empty map
  textMap,         // a map or nothing; each field converted to text
  requiredObject,  // a value (of `objectType` when named) must be given
  optionalObject,  // taken when it is an `objectType`, else nothing
  employee,        // an EmployeeModel, else a placeholder with the path's id
};

// The type of one value inside a map extra. A present value of another type
// is a programming error; an absent key (or null) takes the default.
enum class FieldType {
  text,         // default `defaultText`
  textOrNull,   // default null
  wholeNumber,  // default `defaultNumber`
  wholeOrNull,  // default null
  flag,         // default `defaultFlag`
  dateTime,     // ISO-8601 text; absent or unparsable: the current local time
  objectOrNull, // a value of `objectType`; default null
};

struct ExtraField {
  std::string_view key;  // the map key, also the screen's property name
  FieldType type;
  std::string_view defaultText = {};
  std::int64_t defaultNumber = 0;
  bool defaultFlag = false;
  std::string_view objectType = {};  // QMetaType name, for objectOrNull
};

// An initial property that the route fixes (the reset flag of the one-time
// code screen, the document of the legal screen, ...).
struct FixedProperty {
  std::string_view name;
  std::string_view text = {};  // set when the property is a text
  bool flag = false;           // else a flag
  bool isText = false;
};

struct RouteDef {
  std::string_view pattern;
  std::string_view screen;  // qrc URL of the screen's QML file
  PageKind kind;
  // Path the desktop chrome marks as selected: "" when the screen is not
  // wrapped in the chrome, "=" for the location's own path.
  std::string_view chromePath = {};
  ExtraForm extra = ExtraForm::none;
  // The property that receives a text or object extra.
  std::string_view extraProperty = {};
  // The default of a text extra; `textNullDefault` makes it null instead.
  std::string_view textDefault = {};
  bool textNullDefault = false;
  std::span<const ExtraField> fields = {};
  // QMetaType name of the object extra, e.g. "qiro::ProductModel".
  std::string_view objectType = {};
  std::span<const FixedProperty> fixed = {};
  // The property a path parameter is delivered in when it is not the
  // parameter's own name (`:id` of the invoice detail is `invoiceId`).
  std::string_view renamedParam = {};
  std::string_view renamedTo = {};
};

// Every route, in matching order.
std::span<const RouteDef> routeTable();

// The path of a location: without "?query" or "#fragment", without a
// trailing "/" (except the root itself).
std::string pathOf(std::string_view location);

// The redeem screen of one change IOU (its code travels as the extra).
std::string redeemIouLocation(std::string_view iouId);

struct RouteMatch {
  const RouteDef* route = nullptr;
  std::vector<std::pair<std::string, std::string>> params;  // in pattern order, percent-decoded
};

// The first route whose pattern matches the whole of `path`; nothing when
// none does.
std::optional<RouteMatch> matchRoute(std::string_view path);

// A page ready for the view.
struct ResolvedPage {
  enum class Outcome {
    screen,    // the route's screen (or its placeholder) with its properties
    notFound,  // no route matches: the "Page not found" page
    error,     // the extra is of the wrong type or missing: the error panel
  };
  Outcome outcome = Outcome::notFound;
  const RouteDef* route = nullptr;
  std::string location;  // as navigated to
  std::string path;      // pathOf(location)
  QVariantMap properties;
  std::string chromePath;  // the path the sidebar selects; "" when not wrapped
  std::string error;       // what was wrong with the extra (logged, never shown)
};

// Matches `location` and reads `extra` by the route's rules. Never throws.
ResolvedPage resolvePage(std::string_view location, const QVariant& extra);

}  // namespace qiro::router
