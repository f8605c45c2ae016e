/*
 * Supplies the numeric data behind the Torvig triodes: the six plate-curve fits, the settings for
 * each stage type, and the eight parts rows that torvig_side_state.cpp hands to setUp. Each row
 * holds a reference to its curve, and the setUp overloads in the header pass the row, curve and
 * matching settings to the stage together.
 */
#include "torvig_triode.h"

namespace torvig {

// clang-format off
const TriodeCurveA TorvigCurves::curveA1 = {{
    74.94371924637099, -0.2859425784028878, -106.4661489234478, 0.6966904118208131, 77.76233855669943,
    0.2943219474456451, -16.02927402071085, 0.0895123982523584, -1.227079691208823, 0.01624807639071591,
    1.149189112561868, 0.0009838526295336907, 0.002102659043271282, -0.0001059166750436917,
    -0.05023156419484986, 1.605794437357163e-05, 0.005422445837592123}};
// The seventeen values fill t in order. At v = 0 an A curve returns its t[0], which for curveA2 is
// about 129.45.
const TriodeCurveA TorvigCurves::curveA2 = {{
    129.4533200149215, -0.694995515260291, -163.2181669555525, 0.2065778127487183, 76.60885831570157,
    0.03290172990491449, -10.05617774251223, 0.002141066457681909, -2.027936572919609, -0.0003644586895033819,
    0.4363240534947491, -0.0001984139546250121, 0.07813489127330352, -8.631829940898614e-05,
    -0.02179243916929402, 1.523246912633459e-06, 0.000966369996326762}};
const TriodeCurveA TorvigCurves::curveA3 = {{
    82.78976337362568, -0.5504178918707584, -130.9811153513157, 0.5583309834890956, 94.1733126519449,
    0.09217247410598821, -25.51710009864887, 0.01084275227432751, 0.2669333170693904, -0.00135105099693504,
    1.094130893706431, -0.001009746149151427, -0.07125642836826648, -0.0001487143379254949,
    -0.03570349546383937, 9.648782804906018e-06, 0.004470261993758422}};
// The B curves have thirteen coefficients each, and TriodeCurve evaluates them.
const TriodeCurve TorvigCurves::curveB1 = {{
    114.8713862870521, -0.2355005032998103, -95.35368877864921, 0.2780909596450553, 42.64596410185087,
    0.09380477885960403, -7.199982890024525, 0.03581867112895694, 1.005532376353761, 0.003530441546590353,
    -0.04772962450268237, 0.0001550007394406128, 0.001202096293950702}};
const TriodeCurve TorvigCurves::curveB2 = {{
    109.7382841747906, -0.2072170814186753, -93.26392722741218, 0.3218954583976626, 43.90966710596137,
    0.1128167800829448, -7.67596296385108, 0.04065749037878985, 1.110562049279055, 0.003947617466904431,
    -0.05587760066404844, 0.0001724203483118491, 0.001460326263353665}};
const TriodeCurve TorvigCurves::curveB3 = {{
    64.85204035215143, 0.3232471254762737, -64.2179559848633, 0.8416865744357419, 44.08371023066635,
    0.3279632438596393, -9.439853422036492, 0.08495229591795608, 1.591729336516998, 0.007666814723426117,
    -0.1010423840503754, 0.0003116895436473209, 0.002960704524780424}};
// clang-format on

namespace {
// Both settings share this value, along with the search count and damping below.
constexpr double kGridConductionPerOhm = 0.000375;
constexpr int kSearchUpdates = 50;
constexpr double kSearchDamping = 0.1;
// Every row uses this grid resistor.
constexpr double kGridResistor = 68000.0;
} // namespace

// The two settings differ only in their first value, the cut-off voltage: -10 V for A and -8 V for
// B.
const TriodeSettings kStageASettings = {-10.0, kSearchUpdates, kSearchDamping, kGridConductionPerOhm, false, true,
                                        true};
const TriodeSettings kStageBSettings = {-8.0, kSearchUpdates, kSearchDamping, kGridConductionPerOhm, false, true,
                                        true};

// clang-format off
//                                         Rg             Rk      Ck      supply Rp        Vp0    Ra   Rb         Cc
const TriodeRow<TriodeCurve> kCh1Stage1Row = {kGridResistor, 1500.0, 2.2e-5, 300.0, 100000.0, 200.0, 0.0, 100000.0,  2e-9,   TorvigCurves::curveB1};
// Channel 1 stages 1 and 2 share every part and differ only in their curve.
const TriodeRow<TriodeCurve> kCh1Stage2Row = {kGridResistor, 1500.0, 2.2e-5, 300.0, 100000.0, 200.0, 0.0, 100000.0,  2e-9,   TorvigCurves::curveB2};
// This is the only channel 1 stage with a 330 k plate resistor and a starting plate voltage below
// 200 V.
const TriodeRow<TriodeCurve> kCh1Stage3Row = {kGridResistor, 3300.0, 1e-5,   300.0, 330000.0, 165.0, 0.0, 347000.0,  4.7e-8, TorvigCurves::curveB3};
// Reuses curveB3 from stage 3, with a different Rk, Ck and Rb and a 100 k plate resistor.
const TriodeRow<TriodeCurve> kCh1Stage4Row = {kGridResistor, 1000.0, 2.2e-5, 300.0, 100000.0, 200.0, 0.0, 1000000.0, 4.7e-8, TorvigCurves::curveB3};
// Channel 2 runs from 350 or 400 V supplies against channel 1's 300 V. Ra is 0 in every row.
const TriodeRow<TriodeCurveA> kCh2Stage1Row = {kGridResistor, 3600.0, 2.5e-7, 350.0, 220000.0, 300.0, 0.0, 1000000.0, 2e-8, TorvigCurves::curveA1};
const TriodeRow<TriodeCurveA> kCh2Stage2Row = {kGridResistor, 1800.0, 1e-6,   400.0, 100000.0, 300.0, 0.0, 1470000.0, 2e-8, TorvigCurves::curveA2};
// Shares curveA2 with stage 2 but has its own Rk, Ck and Rb.
const TriodeRow<TriodeCurveA> kCh2Stage3Row = {kGridResistor, 4700.0, 3.4e-7, 400.0, 100000.0, 300.0, 0.0, 330000.0,  2e-8, TorvigCurves::curveA2};
// Matches stage 2's parts except for Rb and its curve, curveA3.
const TriodeRow<TriodeCurveA> kCh2Stage4Row = {kGridResistor, 1800.0, 1e-6,   400.0, 100000.0, 300.0, 0.0, 1000000.0, 2e-8, TorvigCurves::curveA3};
// clang-format on

} // namespace torvig
