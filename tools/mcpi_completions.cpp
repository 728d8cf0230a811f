// mcpi-completions DIR: writes the shells' completions of mcpi, made from its option table,
// into DIR: mcpi for bash, _mcpi for zsh and mcpi.fish for fish. Status 0, or 1 with a line on
// standard error when a file cannot be written.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "cli/command_line.hpp"

namespace {

using mcpi::option_table;
using mcpi::OptionSpec;

// "-n" for the letter n.
std::string short_flag(const OptionSpec& option) {
  std::string flag(2, '-');
  flag[1] = option.short_name;
  return flag;
}

std::string words(std::span<const std::string_view> list) {
  std::string text;
  for (const std::string_view word : list) {
    if (!text.empty()) text += ' ';
    text += word;
  }
  return text;
}

// Options that take a value, as bash case patterns: "--seed|--clock|-n|...".
std::string valued_patterns(bool with_choices) {
  std::string patterns;
  for (const OptionSpec& option : option_table()) {
    if (option.value.empty() || option.choices.empty() != !with_choices) continue;
    if (!patterns.empty()) patterns += '|';
    patterns += option.name;
    if (option.short_name != 0) {
      patterns += '|';
      patterns += short_flag(option);
    }
  }
  return patterns;
}

std::string bash() {
  std::ostringstream out;
  out << "# bash completion for mcpi, made from its option table\n"
         "_mcpi()\n"
         "{\n"
         "    local cur=${COMP_WORDS[COMP_CWORD]} prev= option= attached=\n"
         "    (( COMP_CWORD > 0 )) && prev=${COMP_WORDS[COMP_CWORD-1]}\n"
         "    # With = among the word breaks, --format=js arrives as --format, =, js.\n"
         "    if [[ $cur == = ]]; then\n"
         "        option=$prev cur= attached=1\n"
         "    elif [[ $prev == = ]] && (( COMP_CWORD > 1 )); then\n"
         "        option=${COMP_WORDS[COMP_CWORD-2]} attached=1\n"
         "    elif [[ $cur == --*=* ]]; then\n"
         "        option=${cur%%=*} cur=${cur#*=} attached=1\n"
         "    else\n"
         "        option=$prev\n"
         "    fi\n"
         "    case $option in\n";
  for (const OptionSpec& option : option_table()) {
    if (option.choices.empty()) continue;
    out << "        " << option.name;
    if (option.short_name != 0) out << "|" << short_flag(option);
    out << ")\n"
        << "            COMPREPLY=($(compgen -W '" << words(option.choices) << "' -- \"$cur\"))\n"
        << "            return ;;\n";
  }
  const std::string free_values = valued_patterns(false);
  if (!free_values.empty()) out << "        " << free_values << ")\n            return ;;\n";
  out << "    esac\n"
         "    [[ $attached ]] && return\n"
         "    if [[ $cur == -* ]]; then\n"
         "        COMPREPLY=($(compgen -W '";
  std::string names;
  for (const OptionSpec& option : option_table()) {
    if (!names.empty()) names += ' ';
    names += option.name;
    if (!option.value.empty()) names += '=';
    if (option.short_name != 0) {
      names += ' ';
      names += short_flag(option);
    }
  }
  out << names
      << "' -- \"$cur\"))\n"
         "        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace\n"
         "    fi\n"
         "}\n"
         "complete -F _mcpi mcpi\n";
  return out.str();
}

// Text with a backslash before each of `specials`, and each ' as '\'' (for zsh) or \' (for
// fish), to stand between single quotes.
std::string escaped(std::string_view text, std::string_view specials, std::string_view quote) {
  std::string out;
  for (const char c : text) {
    if (c == '\'') {
      out += quote;
      continue;
    }
    if (specials.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

std::string zsh() {
  std::ostringstream out;
  out << "#compdef mcpi\n"
         "# zsh completion for mcpi, made from its option table\n"
         "_arguments -s -S \\\n";
  for (const OptionSpec& option : option_table()) {
    const bool valued = !option.value.empty();
    const bool ends_run = option.id == mcpi::OptionId::help || option.id == mcpi::OptionId::version;
    out << "  '";
    if (ends_run) {
      out << "(- *)";
    } else if (option.short_name != 0) {
      // The two forms exclude each other: '(-n --points)'{-n+,--points=}'[...]...'
      out << "(" << short_flag(option) << " " << option.name << ")";
    }
    if (option.short_name != 0) {
      out << "'{" << short_flag(option) << (valued ? "+" : "") << "," << option.name
          << (valued ? "=" : "") << "}'";
    } else {
      out << option.name << (valued ? "=" : "");
    }
    out << "[" << escaped(option.summary, "[]:\\", "'\\''") << "]";
    if (valued) {
      out << ":" << escaped(option.value, ":\\", "'\\''") << ":";
      if (option.choices.empty()) {
        out << " ";
      } else {
        out << "(" << words(option.choices) << ")";
      }
    }
    out << "' \\\n";
  }
  out << "  && return 0\n";
  return out.str();
}

// The option's forms that take their value as the next word: "--format" and, with a letter,
// "-n"; separated by blanks.
std::string separate_value_forms(const OptionSpec& option) {
  std::string forms(option.name);
  if (option.short_name != 0) {
    forms += ' ';
    forms += short_flag(option);
  }
  return forms;
}

// fish offers the options also where a word starting with "-" is the value of the option
// before it (mcpi --seed -), which getopt_long would take as that value; so each option is
// offered only where no value is due, and the choices of a value given as the next word are
// offered on their own.
std::string fish() {
  std::string valued;
  for (const OptionSpec& option : option_table()) {
    if (option.value.empty()) continue;
    if (!valued.empty()) valued += ' ';
    valued += separate_value_forms(option);
  }
  std::ostringstream out;
  out << "# fish completion for mcpi, made from its option table\n"
         "complete -c mcpi -f\n"
         "# Whether the word before the cursor is one of the options named, or, when none is\n"
         "# named, any option whose value is the next word.\n"
         "function __mcpi_after\n"
         "    set -l previous (commandline -opc)[-1]\n"
         "    set -q argv[1]; or set argv "
      << valued
      << "\n"
         "    contains -- \"$previous\" $argv\n"
         "end\n";
  for (const OptionSpec& option : option_table()) {
    const std::string summary = escaped(option.summary, "\\", "\\'");
    out << "complete -c mcpi -n 'not __mcpi_after'";
    if (option.short_name != 0) out << " -s " << option.short_name;
    out << " -l " << option.name.substr(2);
    if (!option.value.empty()) out << " -x";
    if (!option.choices.empty()) out << " -a '" << words(option.choices) << "'";
    out << " -d '" << summary << "'\n";
    if (!option.choices.empty()) {
      out << "complete -c mcpi -n '__mcpi_after " << separate_value_forms(option) << "' -a '"
          << words(option.choices) << "' -d '" << summary << "'\n";
    }
  }
  return out.str();
}

bool write(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  file.close();
  if (file) return true;
  std::cerr << "mcpi-completions: cannot write " << path << "\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: mcpi-completions DIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  // Each file is tried, whether or not another could be written.
  bool written = write(dir + "/mcpi", bash());
  written = write(dir + "/_mcpi", zsh()) && written;
  written = write(dir + "/mcpi.fish", fish()) && written;
  return written ? 0 : 1;
}
