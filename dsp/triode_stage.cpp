#include "triode_stage.h"

namespace {

// Keeps the divisions finite for a zero resistor without moving any real value.
constexpr double kTinyOhms = 1e-20;
// Grid-conduction constant per ohm of grid resistor.
constexpr double kGridConductionPerOhm = 0.00375;

} // namespace

// clang-format off
const TriodeCurve TriodeCurveSets::headSet1 = {{
    71.42421809676242, 0.4086298284135495, -49.26634128668552, 0.4417475706213798, 20.76338922285656,
    0.1359605247790958, -2.614081288640218, 0.026046184027046, 0.2813164189029517, 0.002051755709266653,
    -0.009204498022369742, 6.513636667369788e-05, 0.0001640065234981901}};
const TriodeCurve TriodeCurveSets::headSet2 = {{
    117.0870805431241, -0.02513256917963978, -79.20651507234204, 0.2296464343159335, 27.8542183755586,
    0.06879313202908972, -3.490001363429806, 0.01739836685347945, 0.356716804972615, 0.001453515303461296,
    -0.01143429622245191, 4.978296368525056e-05, 0.0002045677157867526}};
const TriodeCurve TriodeCurveSets::headSet3 = {{
    113.6463655918881, -0.01742109662908865, -77.20779125702153, 0.2141919317152052, 26.66666578583706,
    0.0611321639256995, -3.355582190346414, 0.01593667172994474, 0.3348395801568758, 0.001341177655714935,
    -0.01067114734140345, 4.638071747726255e-05, 0.0001880101628949561}};
const TriodeCurve TriodeCurveSets::headSet4 = {{
    74.28788601722562, 0.4094490099708854, -50.64489276706355, 0.452728947736635, 21.43262467976393,
    0.1385596458140827, -2.692469818589406, 0.0258098725394709, 0.288982432976921, 0.001979468638827205,
    -0.009566888014018914, 6.129651388255708e-05, 0.0001698267403111727}};
const TriodeCurve TriodeCurveSets::ulvrenSetA = {{
    91.16591958343261, 0.1029393252178504, -61.78065426148469, 0.2087821929158114, 21.1264527595891,
    0.04596619818001289, -2.692014417231092, 0.01393224656816381, 0.2634849660615173, 0.001344483031666339,
    -0.007861390405233967, 5.379248947885268e-05, 0.0001393420332268739}};
const TriodeCurve TriodeCurveSets::ulvrenSetB = {{
    92.5817535389297, 0.07224083259162377, -64.53953262034481, 0.2049067276401282, 22.45500270956209,
    0.04574771514593597, -2.962115923952139, 0.0144639618223571, 0.2948218509201928, 0.00139057968288856,
    -0.009300157705428844, 5.57257101761762e-05, 0.0001677997695190292}};
// clang-format on

const TriodeSettings TriodeSettingsSets::head = {-10.0, 10, 0.5};
const TriodeSettings TriodeSettingsSets::ulvren = {-8.8, 20, 0.25};

void TriodeStage::setup(double Rg_, double Rk_, double Ck_, double supply_, double Rp_, double Vp0, double Ra_,
                        double Rb_, double Cc_, double rate, const TriodeCurve& curve_,
                        const TriodeSettings& settings)
{
    Rg = Rg_;
    Rk = Rk_;
    Ck = Ck_;
    supply = supply_;
    Rp = Rp_;
    Ra = Ra_;
    Rb = Rb_;
    Cc = Cc_;
    curve = curve_;
    cutoff = settings.cutoffVolts;

    h = kGridConductionPerOhm * Rg + kTinyOhms;
    halfInverseH = 1.0 / (2.0 * h);
    gridConductance = 1.0 / (Rg + kTinyOhms);
    plateConductance = 1.0 / (Rp + kTinyOhms);

    // Quiescent point with the grid at 0 V: the cathode sits at Rk Ip, so the grid-to-cathode
    // voltage is -Vk; damped updates settle the plate voltage on the load line.
    double Vp = Vp0;
    double Ip = 0.0;
    double Vk = 0.0;
    for (int i = 0; i < settings.operatingPointUpdates; ++i) {
        Ip = (supply - Vp) / (Rp + kTinyOhms);
        Vk = Rk * Ip;
        Vp = Vp + settings.damping * (Vk + curve(-Vk) - Vp);
    }
    plateVoltage = Vp;
    plateCurrent = Ip;
    cathodeVoltage = Vk;
    // With the grid at rest, Vp = F(-Vk) + Vk and Ip = (supply - Vp) / Rp.
    quiescentCurrentSlope = (curve.slope(-Vk) - 1.0) * plateConductance;

    gridVoltage = 0.0;
    gridCurrent = 0.0;
    output = 0.0;

    setRate(rate);
}

void TriodeStage::setRate(double rate)
{
    const double T = 1.0 / rate;
    cathodeCoefficient = T * Rk / (T + Rk * Ck);
    const double u = (Ra + Rb) * Cc;
    couplingCoefficient = u / (u + T);

    // Gain of the plain cathode update around the operating point: the bypass capacitor's
    // share tau / (T + tau) plus the current feedback kc dIp/dVk.
    const double feedback = -cathodeCoefficient * quiescentCurrentSlope;
    const double bypassShare = cathodeCoefficient * Ck * rate;
    const bool overshoots = bypassShare - feedback < -1.0;
    cathodeFeedback = overshoots ? feedback : 0.0;
    cathodeFeedbackScale = 1.0 / (1.0 + cathodeFeedback);
}
