#include "tool/solid_order.h"

#include <algorithm>

namespace zipstart {

std::string solidExtension(const std::string& name) {
  const std::size_t lastPart = name.rfind('/') + 1;  // 0 when there is no '/'
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot <= lastPart) return "";
  std::string extension = name.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return extension;
}

bool solidOrderBefore(const std::string& left, const std::string& right) {
  const std::string leftExtension = solidExtension(left), rightExtension = solidExtension(right);
  return leftExtension != rightExtension ? leftExtension < rightExtension : left < right;
}

}  // namespace zipstart
