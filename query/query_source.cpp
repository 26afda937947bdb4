#include "query/query_source.h"

#include "text/code_page.h"

QuerySource Query_FixedSource(std::string number, bool methodOne, bool methodTwo) {
  return {[sent = Code_Utf8ToAnsi(number)] { return sent; },
          [number = std::move(number)] { return number; },
          [methodOne, methodTwo](QueryMethod method) {
            return method == QueryMethod::One ? methodOne : methodTwo;
          },
          Web_Exchange, nullptr};
}
