// The one registration of the sources of traces.

#include "couriers/courier_directory.h"
#include "query/trace_source.h"

// Each defined in its own file.
const TraceSource& Source_Kuaidi100();
const TraceSource& Source_Kuaidi100Official();
const TraceSource& Source_Kdniao();

const TraceSource& TraceSource_Of(SourceId id) {
  switch (id) {
    case SourceId::Kuaidi100: return Source_Kuaidi100();
    case SourceId::Kuaidi100Official: return Source_Kuaidi100Official();
    case SourceId::Kdniao: return Source_Kdniao();
  }
  return Source_Kuaidi100();
}

std::string Courier_CodeIn(CourierCoding coding, const Courier& courier) {
  return coding == CourierCoding::Kdniao ? courier.kdniaoCode : courier.kuaidi100Code;
}

const Courier* Courier_OfCode(CourierCoding coding, std::string_view code) {
  const CourierDirectory& directory = CourierDirectory::BuiltIn();
  return coding == CourierCoding::Kdniao ? directory.ByKdniao(code) : directory.ByKuaidi100(code);
}
