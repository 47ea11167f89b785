// Date: a time in milliseconds since 1970 UTC; the local time is UTC plus
// the host's offset. Getters and setters are one table of components.
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "builtins.hpp"

namespace tivolda::flash::script {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMsPerDay = 86400000.0;

enum Component : int { Year, Month, Day_Of_Month, Hours, Minutes, Seconds, Millis, Week_Day, Short_Year };
constexpr int kUtc = 16;

// Days since 1970-01-01 of a civil date (any month, carried into years).
double Days_From_Civil(double y, double m, double d) {
  y += std::floor(m / 12);
  m = std::fmod(m, 12);
  if (m < 0) m += 12;
  // From March-based years.
  const double yy = m < 2 ? y - 1 : y;
  const double era = std::floor(yy / 400);
  const double yoe = yy - era * 400;
  const double mp = m < 2 ? m + 10 : m - 2;
  const double doy = std::floor((153 * mp + 2) / 5);
  const double doe = yoe * 365 + std::floor(yoe / 4) - std::floor(yoe / 100) + doy;
  return era * 146097 + doe - 719468 + (d - 1);
}

struct Civil {
  double year, month, day;
};

Civil Civil_From_Days(double z) {
  z += 719468;
  const double era = std::floor(z / 146097);
  const double doe = z - era * 146097;
  const double yoe = std::floor((doe - std::floor(doe / 1460) + std::floor(doe / 36524) - std::floor(doe / 146096)) / 365);
  const double y = yoe + era * 400;
  const double doy = doe - (365 * yoe + std::floor(yoe / 4) - std::floor(yoe / 100));
  const double mp = std::floor((5 * doy + 2) / 153);
  const double d = doy - std::floor((153 * mp + 2) / 5) + 1;
  const double m = mp < 10 ? mp + 2 : mp - 10;
  return {m < 2 ? y + 1 : y, m, d};
}

// Flash keeps a time's fraction of a millisecond.
double Time_Clip(double t) {
  if (!std::isfinite(t) || std::fabs(t) > 8.64e15) return kNaN;
  return t;
}

double Offset_Ms(Vm& vm, double utc) { return vm.host().Local_Offset_Min(utc) * 60000.0; }

// The components of a time; an infinite time has the epoch's, on a Sunday,
// and a fraction of a millisecond is dropped.
std::array<double, 9> Split(double t) {
  if (!std::isfinite(t)) return {1970, 0, 1, 0, 0, 0, 0, 0, 70};
  t = std::floor(t);
  const double days = std::floor(t / kMsPerDay);
  double ms = t - days * kMsPerDay;
  const Civil c = Civil_From_Days(days);
  std::array<double, 9> out{};
  out[Year] = c.year;
  out[Month] = c.month;
  out[Day_Of_Month] = c.day;
  out[Hours] = std::floor(ms / 3600000);
  ms -= out[Hours] * 3600000;
  out[Minutes] = std::floor(ms / 60000);
  ms -= out[Minutes] * 60000;
  out[Seconds] = std::floor(ms / 1000);
  out[Millis] = ms - out[Seconds] * 1000;
  double wd = std::fmod(days + 4, 7);
  if (wd < 0) wd += 7;
  out[Week_Day] = wd;
  out[Short_Year] = c.year - 1900;
  return out;
}

double Join(const std::array<double, 9>& c) {
  return Days_From_Civil(c[Year], c[Month], c[Day_Of_Month]) * kMsPerDay + c[Hours] * 3600000 + c[Minutes] * 60000 +
         c[Seconds] * 1000 + c[Millis];
}

double Time_Of(const Call& call) {
  Object* o = call.this_object();
  if (!o || o->kind() != Object::Kind::Date || !o->primitive().is_number()) return kNaN;
  return o->primitive().number();
}

// Date methods on an object that is no date give undefined.
bool Not_Date(const Call& call) {
  Object* o = call.this_object();
  return !o || o->kind() != Object::Kind::Date;
}

void Set_Time(const Call& call, double t) {
  if (Object* o = call.this_object(); o && o->kind() == Object::Kind::Date) o->set_primitive(Value::Number(Time_Clip(t)));
}

int Id(const Call& call) { return call.callee && call.callee->function() ? call.callee->function()->native_id : 0; }

// Local time or UTC from components, as Adobe's player takes them: every
// argument is converted, but the components end at the first one that is
// undefined; each is cut toward zero; a year below 100 is counted from
// 1900 (before it is cut). The year and month are whole numbers to the
// player: one that is not finite is 0, and the year with it.
struct Components {
  double time;
  std::size_t given;  // components used
  double first;       // the first argument as a number
};
Components From_Components(Vm& vm, const Call& call, bool utc) {
  std::array<double, 9> c{};
  c[Day_Of_Month] = 1;
  std::size_t given = 0;
  bool ended = false;
  double first = kNaN;
  for (std::size_t i = 0; i < 7 && i < call.count(); ++i) {
    ended = ended || call.arg(i).is_undefined();
    const double d = vm.To_Number(call.arg(i));
    if (i == 0) first = d;
    if (ended) continue;
    ++given;
    if (i == Year || i == Month) {
      if (!std::isfinite(d)) {
        c[Year] = 0;
        c[i] = 0;
        continue;
      }
      c[i] = std::trunc(i == Year && d < 100 ? d + 1900 : d);
    } else {
      c[i] = std::trunc(d);
    }
  }
  const double local = Join(c);
  return {utc ? local : local - Offset_Ms(vm, local), given, first};
}

Text Two(double v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", static_cast<int>(v));
  return From_Ascii(buf);
}

Value Date_To_String(Vm& vm, Call& call) {
  const double t = Time_Of(call);
  if (std::isnan(t)) return Value::Ascii("Invalid Date");
  const double offset = Offset_Ms(vm, t);
  const auto c = Split(t + offset);
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const double minutes = offset / 60000;
  const double abs_minutes = std::fabs(minutes);
  Text s = From_Ascii(days[static_cast<int>(c[Week_Day])]);
  s += u" ";
  s += From_Ascii(months[static_cast<int>(c[Month])]);
  s += u" " + Number_To_String(c[Day_Of_Month]) + u" " + Two(c[Hours]) + u":" + Two(c[Minutes]) + u":" +
       Two(c[Seconds]) + u" GMT" + (minutes < 0 ? u"-" : u"+") + Two(std::floor(abs_minutes / 60)) +
       Two(std::fmod(abs_minutes, 60)) + u" " + Number_To_String(c[Year]);
  return Value::String(std::move(s));
}

Value Date_Ctor(Vm& vm, Call& call) {
  if (!call.constructing) {
    Call now;
    Object* o = vm.New_Object(vm.realm().date_proto);
    o->set_kind(Object::Kind::Date);
    o->set_primitive(Value::Number(std::floor(vm.host().Now_Utc_Ms())));
    now.this_value = Value::Of(o);
    return Date_To_String(vm, now);
  }
  Object* o = call.this_object();
  if (!o) return {};
  o->set_kind(Object::Kind::Date);
  double t;
  if (call.count() == 0 || (call.count() == 1 && call.arg(0).is_undefined())) {
    t = std::floor(vm.host().Now_Utc_Ms());
  } else if (call.count() == 1) {
    t = vm.To_Number(call.arg(0));
  } else {
    // Components that end after the first are a time.
    const Components c = From_Components(vm, call, false);
    t = c.given == 0 ? std::floor(vm.host().Now_Utc_Ms()) : c.given == 1 ? c.first : c.time;
  }
  o->set_primitive(Value::Number(t));
  return {};
}

Value Utc(Vm& vm, Call& call) {
  // The arguments are converted even when there are too few.
  const Components c = From_Components(vm, call, true);
  if (c.given < 2) return {};
  return Value::Number(c.time);
}

Value Get_Component(Vm& vm, Call& call) {
  if (Not_Date(call)) return {};
  const double t = Time_Of(call);
  if (std::isnan(t)) return Value::Number(kNaN);
  const int id = Id(call);
  const bool utc = id & kUtc;
  const auto c = Split(utc ? t : t + Offset_Ms(vm, t));
  return Value::Number(c[id & 15]);
}

// Sets components from the first the method names, as many as it takes.
Value Set_Component(Vm& vm, Call& call) {
  const int id = Id(call);
  const bool utc = id & kUtc;
  const int first = id & 15;
  static const int counts[] = {3, 2, 1, 4, 3, 2, 1, 0, 3};
  const double t = Time_Of(call);
  if (std::isnan(t)) {
    // An invalid date stays so; the first argument is converted.
    if (call.count() > 0) vm.To_Number(call.arg(0));
    return Value::Number(kNaN);
  }
  const double local = utc ? t : t + Offset_Ms(vm, t);
  auto c = Split(local);
  const int count = counts[first];
  // An undefined argument is NaN here. A year that is not a finite number
  // is 0; a month that is not is 0, and an infinite one makes the year 0;
  // any other component that is not makes the time NaN.
  for (int k = 0; k < count && static_cast<std::size_t>(k) < call.count(); ++k) {
    const Value& arg = call.arg(static_cast<std::size_t>(k));
    const double d = arg.is_undefined() ? kNaN : vm.To_Number(arg);
    const int index = (first == Short_Year ? Year : first) + k;
    if (!std::isfinite(d)) {
      if (index == Year || index == Month) {
        c[index] = 0;
        if (std::isinf(d)) c[Year] = 0;
        continue;
      }
      Set_Time(call, kNaN);
      return Value::Number(kNaN);
    }
    c[index] = std::trunc(d);
    if (first == Short_Year && k == 0 && d >= 0 && d < 100) c[index] += 1900;
  }
  const double joined = Join(c);
  const double out = utc ? joined : joined - Offset_Ms(vm, joined);
  Set_Time(call, out);
  return Value::Number(Time_Clip(out));
}

Value Get_Time(Vm&, Call& call) {
  if (Not_Date(call)) return {};
  return Value::Number(Time_Of(call));
}

// setTime: the time cut toward zero; nothing or undefined is NaN.
Value Set_Time_Method(Vm& vm, Call& call) {
  const Value& arg = call.arg(0);
  const double t = Time_Clip(std::trunc(arg.is_undefined() ? kNaN : vm.To_Number(arg)));
  Set_Time(call, t);
  return Value::Number(t);
}

Value Timezone_Offset(Vm& vm, Call& call) {
  if (Not_Date(call)) return {};
  const double t = Time_Of(call);
  if (std::isnan(t)) return Value::Number(kNaN);
  return Value::Number(-vm.host().Local_Offset_Min(t));
}

}  // namespace

void Install_Date_Class(Vm& vm) {
  Realm& r = vm.realm();
  r.date_proto = vm.New_Object();
  const std::uint16_t constant = Dont_Enum | Dont_Delete | Read_Only;
  Object* ctor = Make_Class(vm, Date_Ctor, r.date_proto, u"Date", Dont_Enum, constant);
  Install(vm, ctor, {{u"UTC", Utc, constant}});
  const std::uint16_t f = Dont_Enum | Dont_Delete;
  Install(vm, r.date_proto,
          {{u"getDate", Get_Component, f, Day_Of_Month},
           {u"getDay", Get_Component, f, Week_Day},
           {u"getFullYear", Get_Component, f, Year},
           {u"getHours", Get_Component, f, Hours},
           {u"getMilliseconds", Get_Component, f, Millis},
           {u"getMinutes", Get_Component, f, Minutes},
           {u"getMonth", Get_Component, f, Month},
           {u"getSeconds", Get_Component, f, Seconds},
           {u"getTime", Get_Time},
           {u"getTimezoneOffset", Timezone_Offset},
           {u"getUTCDate", Get_Component, f, kUtc | Day_Of_Month},
           {u"getUTCDay", Get_Component, f, kUtc | Week_Day},
           {u"getUTCFullYear", Get_Component, f, kUtc | Year},
           {u"getUTCHours", Get_Component, f, kUtc | Hours},
           {u"getUTCMilliseconds", Get_Component, f, kUtc | Millis},
           {u"getUTCMinutes", Get_Component, f, kUtc | Minutes},
           {u"getUTCMonth", Get_Component, f, kUtc | Month},
           {u"getUTCSeconds", Get_Component, f, kUtc | Seconds},
           {u"getUTCYear", Get_Component, f, kUtc | Short_Year},
           {u"getYear", Get_Component, f, Short_Year},
           {u"setDate", Set_Component, f, Day_Of_Month},
           {u"setFullYear", Set_Component, f, Year},
           {u"setHours", Set_Component, f, Hours},
           {u"setMilliseconds", Set_Component, f, Millis},
           {u"setMinutes", Set_Component, f, Minutes},
           {u"setMonth", Set_Component, f, Month},
           {u"setSeconds", Set_Component, f, Seconds},
           {u"setTime", Set_Time_Method},
           {u"setUTCDate", Set_Component, f, kUtc | Day_Of_Month},
           {u"setUTCFullYear", Set_Component, f, kUtc | Year},
           {u"setUTCHours", Set_Component, f, kUtc | Hours},
           {u"setUTCMilliseconds", Set_Component, f, kUtc | Millis},
           {u"setUTCMinutes", Set_Component, f, kUtc | Minutes},
           {u"setUTCMonth", Set_Component, f, kUtc | Month},
           {u"setUTCSeconds", Set_Component, f, kUtc | Seconds},
           {u"setYear", Set_Component, f, Short_Year},
           {u"toString", Date_To_String}});
  // valueOf is getTime itself.
  r.date_proto->Put(u"valueOf", r.date_proto->Find(u"getTime")->value, f);
}

}  // namespace tivolda::flash::script
