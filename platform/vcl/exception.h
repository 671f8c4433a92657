// The library's exceptions: each carries the text that the exception display shows.
#pragma once

#include <exception>
#include <string>

namespace vcl {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : Message(std::move(message)) {}
  const char* what() const noexcept override { return Message.c_str(); }

  std::string Message;
};

// A text that is no number of the asked kind.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// An INI file that could not be written.
class EIniFileException : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace vcl
