/*
 * Prints the head's side-0 filter and stage state before, during and after one parameter is held
 * at an extreme value and then set back to 0.5. It asserts nothing and only shows how the state
 * moves and recovers.
 */
#include "head_test_support.h"
#include <gtest/gtest.h>
#include <cstdio>
static void dumpStage(const char* n, const TriodeStage& s){ printf("  %s Vk %g Vp %g Ip %g Ig %g Vg %g out %g\n", n, s.cathodeVoltage, s.plateVoltage, s.plateCurrent, s.gridCurrent, s.gridVoltage, s.output);}
static void dumpBq(const char* n, const Biquad& b){ printf("  %s x1 %g x2 %g y1 %g y2 %g\n", n, b.x1,b.x2,b.y1,b.y2);}
static void dump(const head::HeadSideState& s){
  dumpStage("input", s.inputStage); dumpStage("clean1", s.cleanStage1); dumpStage("clean2", s.cleanStage2);
  dumpStage("crunch1", s.crunchStage1); dumpStage("od1", s.overdriveStage1);
  dumpBq("cleanShelf", s.cleanShelf); dumpBq("cleanLP", s.cleanLowpass); dumpBq("dc", s.dcBlocker); dumpBq("crunchShelf", s.crunchShelf);
  printf("  tone %g %g %g\n", s.toneStack.s0, s.toneStack.s1, s.toneStack.s2);
  // Prints only the largest magnitude among 12 entries of the first down-sampler's output history.
  double m=0; for (int i=0;i<12;++i) m=std::max(m,(double)std::fabs(s.stage1Down.outputHistory[i])); printf("  s1down %g\n", m);
}
TEST(Dump, Head){
  // Two runs, each setting one parameter to a value outside the 0 to 1 range used in the other
  // tests.
  for (auto [p, v] : {std::pair<int,float>{0, 1e30f}, {10, -0.2f}}) {
  auto fx = headtest::makeHead();
  headtest::render(*fx, 80, 0, 256, 0.3f);
  printf("before\n"); dump(fx->side(0));
  fx->setParameter(p, v);
  headtest::render(*fx, 80, 80, 256, 0.3f);
  printf("after %d=%g\n", p, v); dump(fx->side(0));
  // Sets the parameter back to 0.5, and the longer render that follows shows whether the state
  // returns to sane values.
  fx->setParameter(p, 0.5f);
  headtest::render(*fx, 170, 160, 256, 0.3f);
  printf("1 s after restore\n"); dump(fx->side(0));
  }
}
