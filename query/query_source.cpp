#include "query/query_source.h"

QuerySource Query_FixedSource(Text number, bool methodOne, bool methodTwo) {
  return {[number = std::move(number)] { return number; },
          [methodOne, methodTwo](QueryMethod method) {
            return method == QueryMethod::One ? methodOne : methodTwo;
          },
          Web_Exchange, nullptr};
}
