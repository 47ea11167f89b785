// The action interpreter: runs one frame's action bytes. Blocks (With, Try
// with its catch and finally) run as nested ranges; a jump out of a range
// leaves it (running finally first), a jump outside the code ends it.
#pragma once

#include "frame.hpp"
#include "vm.hpp"

namespace tivolda::flash::script {

class Interpreter {
 public:
  Interpreter(Vm& vm, Frame& f) : vm_(vm), f_(f) {}
  // Runs the frame's code; what Return gave, or undefined.
  Value Run();

 private:
  enum class Flow : std::uint8_t { End, Return, Exit };
  struct Outcome {
    Flow flow = Flow::End;
    std::size_t pc = 0;
    Value value;
  };
  Outcome Execute(std::size_t start, std::size_t end);
  // Actions that need more than a few lines.
  bool Push(Span operands);
  void Call_Function_Action();
  void Call_Method_Action();
  void New_Object_Action();
  void New_Method_Action();
  void Define_Function(const Action& a, bool two, std::size_t& pc);
  void Get_Url(const Text& url, const Text& target, std::uint8_t flags);
  void Goto_Frame2(const Value& frame, bool play, std::uint16_t bias);
  void Set_Target(const Value& target);
  void Call_Frame(const Value& frame);
  void Enumerate(Object* o);
  void Implements();
  void Extends();
  void Start_Drag();

  Value Pop();
  void Push_Value(Value v) { vm_.stack().push_back(vm_.Fresh(std::move(v))); }
  Value& Top();
  // count values off the stack; past what it holds undefined, or with pad false none.
  std::vector<Value> Pop_Args(double count, bool pad = true);
  Text Text_Of(std::string_view bytes) const;
  Clip_Id Target_Clip();
  Object* Clip_At(const Value& target);
  double Num(const Value& v) { return vm_.To_Number(v); }
  Value Bool(bool b) const;

  Vm& vm_;
  Frame& f_;
  int blocks_ = 0;  // With and Try blocks open now
};

}  // namespace tivolda::flash::script
