// The floor of the job `quillary get` does, for the command-line host's benchmark: a
// plain program that does the same job on the Items down column A of a sheet's CSV file
// (one field a line), with nothing else around it (no workbook, no sheet, no forms).
//
//   --names        the Items are names: each is counted without regard to case (a hash
//                  table of the case-folded texts), the distinct ones are sorted and each
//                  is printed with its count, as Get/Try with IgnoreIndex# and Sort does.
//   --designators  the Items are reference designators: each is parsed as a prefix and an
//                  index number or a range of them (R5, R5-R7, R5-7), the numbers are
//                  sorted by prefix and number, duplicates counted, and the runs of
//                  consecutive numbers condensed into ranges on one line ("R1-R7, U1"),
//                  as Get/Try with CountIndex# does.
//
// Usage: quillary_get_floor --names|--designators FILE.csv
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

bool ReadAll(const char* path, std::string& data) {
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) data.append(buffer, n);
  std::fclose(f);
  return true;
}

// The first field of each line, unquoted in place (a doubled quote is one).
std::vector<std::string_view> Fields(std::string& data) {
  std::vector<std::string_view> fields;
  fields.reserve(data.size() / 8);
  for (std::size_t start = 0; start < data.size();) {
    std::size_t end = data.find('\n', start);
    if (end == std::string::npos) end = data.size();
    std::size_t stop = end > start && data[end - 1] == '\r' ? end - 1 : end;
    if (stop > start && data[start] == '"') {
      std::size_t w = start;
      for (std::size_t r = start + 1; r < stop; ++r) {
        if (data[r] == '"' && (r + 1 >= stop || data[++r] != '"')) break;
        data[w++] = data[r];
      }
      fields.emplace_back(data.data() + start, w - start);
    } else if (stop > start) {
      const std::string_view line(data.data() + start, stop - start);
      fields.push_back(line.substr(0, line.find(',')));
    }
    start = end + 1;
  }
  return fields;
}

void Names(std::vector<std::string_view>& fields, std::string& out) {
  std::unordered_map<std::string, std::uint32_t> counts;
  counts.reserve(fields.size() / 4 + 16);
  std::string key;
  for (const std::string_view f : fields) {
    key.assign(f);
    for (char& c : key) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    ++counts[key];
  }
  std::vector<std::pair<std::string_view, std::uint32_t>> distinct(counts.begin(), counts.end());
  std::sort(distinct.begin(), distinct.end());
  char count[32];
  for (const auto& [item, n] : distinct) {
    out += item;
    std::snprintf(count, sizeof count, " (%u)\n", n);
    out += count;
  }
}

void Designators(std::vector<std::string_view>& fields, std::string& out) {
  // Each number as (prefix id, number); prefixes are numbered in sorted order afterwards.
  std::unordered_map<std::string_view, std::uint64_t> prefixIds;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> numbers;  // (prefix id, number)
  numbers.reserve(fields.size() + fields.size() / 4);
  const auto parse = [](std::string_view s, std::size_t& at, std::string_view& prefix, std::uint64_t& n) {
    const std::size_t start = at;
    while (at < s.size() && (s[at] < '0' || s[at] > '9') && s[at] != '-') ++at;
    prefix = s.substr(start, at - start);
    n = 0;
    const std::size_t digits = at;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') n = n * 10 + static_cast<std::uint64_t>(s[at++] - '0');
    return at > digits;
  };
  for (const std::string_view f : fields) {
    std::size_t at = 0;
    std::string_view prefix, prefix2;
    std::uint64_t first = 0, last = 0;
    if (!parse(f, at, prefix, first)) continue;
    last = first;
    if (at < f.size() && f[at] == '-') {
      ++at;
      if (!parse(f, at, prefix2, last) || (!prefix2.empty() && prefix2 != prefix) || last < first) last = first;
    }
    const std::uint64_t id = prefixIds.try_emplace(prefix, prefixIds.size()).first->second;
    for (std::uint64_t k = first; k <= last; ++k) numbers.emplace_back(id, k);
  }
  std::vector<std::string_view> prefixes(prefixIds.size());
  for (const auto& [p, id] : prefixIds) prefixes[id] = p;
  std::vector<std::uint64_t> rank(prefixes.size());
  std::vector<std::uint64_t> order(prefixes.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::uint64_t a, std::uint64_t b) { return prefixes[a] < prefixes[b]; });
  for (std::size_t i = 0; i < order.size(); ++i) rank[order[i]] = i;
  std::vector<std::uint64_t> keys(numbers.size());
  for (std::size_t i = 0; i < numbers.size(); ++i) keys[i] = rank[numbers[i].first] << 40 | numbers[i].second;
  std::sort(keys.begin(), keys.end());
  // Runs of consecutive numbers of one prefix become ranges; a repeated number is a
  // duplicate, counted and written once.
  std::size_t duplicates = 0;
  char number[48];
  for (std::size_t i = 0; i < keys.size();) {
    std::size_t j = i + 1;
    while (j < keys.size() && (keys[j] == keys[j - 1] || keys[j] == keys[j - 1] + 1)) {
      duplicates += keys[j] == keys[j - 1];
      ++j;
    }
    const std::string_view prefix = prefixes[order[keys[i] >> 40]];
    const auto lo = static_cast<unsigned long long>(keys[i] & ((1ULL << 40) - 1));
    const auto hi = static_cast<unsigned long long>(keys[j - 1] & ((1ULL << 40) - 1));
    if (i > 0) out += ", ";
    out += prefix;
    std::snprintf(number, sizeof number, "%llu", lo);
    out += number;
    if (hi != lo) {
      out += '-';
      out += prefix;
      std::snprintf(number, sizeof number, "%llu", hi);
      out += number;
    }
    i = j;
  }
  std::snprintf(number, sizeof number, "\nCount = %zu, duplicates %zu\n", keys.size(), duplicates);
  out += number;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc == 3 ? argv[1] : "";
  if (mode != "--names" && mode != "--designators") {
    std::fprintf(stderr, "usage: %s --names|--designators FILE.csv\n", argv[0]);
    return 2;
  }
  std::string data;
  if (!ReadAll(argv[2], data)) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[2]);
    return 1;
  }
  std::vector<std::string_view> fields = Fields(data);
  std::string out;
  if (mode == "--names") {
    Names(fields, out);
  } else {
    Designators(fields, out);
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
