/*
 * Computes e^x and ln x in the 80-bit format by splitting the argument into a power of two, a
 * table point and a small remainder that a short polynomial handles. Exponents and mantissas are
 * read and written directly as the ten bytes of a Real. Table values and multiples of ln 2 come as
 * a large part and a small correction, and the corrections are summed first so that the large part
 * enters in the last addition. The order of the operations is therefore part of the algorithm:
 * regrouping them algebraically would lose the last bits. The functions keep no state between
 * calls.
 */
#include "interp/fastmath.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// Where long double is a 64-bit or a 128-bit type, the ten-byte copies would pick up the wrong
// fields, so the build stops there.
static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
              "the tables and the bit layout below are those of the 80-bit extended format");

// Tables made by tests/fixtures/num/make_fastmath_tables.py.
namespace {

// An unevaluated sum: lo holds what was lost when hi was rounded to 64 bits, so the pair gives the
// table value to about twice the format's precision.
struct Split {
  Real hi, lo;
};
// For a table point c = j/128, inv is 1/c and hi + lo is ln c. The entry for j = 128 is exactly 1,
// 0, 0, so next to 1 the table adds no error of its own.
struct LogEntry {
  Real inv, hi, lo;
};

// 2^(j/64), j = 0..63.
constexpr Split kExp2[64] = {
    {0x8000000000000000p-63L, 0.0L},
    {0x8164d1f3bc030773p-63L, 0xf7caca4f7a29bde9p-128L},
    {0x82cd8698ac2ba1d7p-63L, 0xf8a91d6d19482ffdp-129L},
    {0x843a28c3acde4046p-63L, 0xd7c976509fe8ac10p-130L},
    {0x85aac367cc487b15p-63L, -0xe8da91cf7aacf938p-129L},
    {0x871f61969e8d1010p-63L, 0xe85c9f15ed4aa559p-129L},
    {0x88980e8092da8527p-63L, 0xbbf1aed9318ceac6p-128L},
    {0x8a14d575496efd9ap-63L, 0x80ca1d92c3680c22p-131L},
    {0x8b95c1e3ea8bd6e7p-63L, -0x8373af14eb586dfdp-132L},
    {0x8d1adf5b7e5ba9e6p-63L, -0x967096d2e37ca594p-128L},
    {0x8ea4398b45cd53c0p-63L, 0xb70051321e0f5317p-129L},
    {0x9031dc431466b1dcp-63L, 0xeeb02950929d0fc5p-128L},
    {0x91c3d373ab11c336p-63L, 0xfd6d8e0ae5ac9d82p-131L},
    {0x935a2b2f13e6e92cp-63L, -0xb319afc589b6c463p-129L},
    {0x94f4efa8fef70961p-63L, 0xba2beb4495477951p-129L},
    {0x96942d3720185a00p-63L, 0x91d536d07538458ap-128L},
    {0x9837f0518db8a96fp-63L, 0x8d5a46305c85ededp-128L},
    {0x99e0459320b7fa65p-63L, -0xde7bc9a65a501a8cp-130L},
    {0x9b8d39b9d54e5539p-63L, -0xbaafd0bab86781c2p-128L},
    {0x9d3ed9a72cffb751p-63L, -0x86dacc3ebc5993d4p-129L},
    {0x9ef5326091a111aep-63L, -0xbeddc1ec288c045dp-128L},
    {0xa0b0510fb9714fc2p-63L, 0xc96e3cf6d87ecd4cp-130L},
    {0xa27043030c496819p-63L, -0xc90bf620fe6042b1p-128L},
    {0xa43515ae09e6809ep-63L, 0xd1db4831781e1eecp-131L},
    {0xa5fed6a9b15138eap-63L, 0xe5ebfb10b88380d9p-130L},
    {0xa7cd93b4e965356ap-63L, -0xc2749655f8c11aa2p-128L},
    {0xa9a15ab4ea7c0ef8p-63L, 0xa83c49d86a63f4e6p-128L},
    {0xab7a39b5a93ed337p-63L, 0xcb004764eb3c00f3p-128L},
    {0xad583eea42a14ac6p-63L, 0x93015191eb345d89p-128L},
    {0xaf3b78ad690a4375p-63L, -0x8367bf8cd132bf35p-129L},
    {0xb123f581d2ac2590p-63L, -0xf05f902d25bd44e3p-128L},
    {0xb311c412a9112489p-63L, 0xfb3c5371e6294670p-129L},
    {0xb504f333f9de6484p-63L, 0xb2fb1366ea957d3ep-128L},
    {0xb6fd91e328d17791p-63L, 0xe2cbe1bbaa834b3fp-132L},
    {0xb8fbaf4762fb9ee9p-63L, 0xdc3cbbc2b35b2d0dp-130L},
    {0xbaff5ab2133e45fbp-63L, 0xe9aa33a48b270718p-128L},
    {0xbd08a39f580c36bfp-63L, -0xaefdc09325e0a10cp-128L},
    {0xbf1799b67a731083p-63L, -0xbf517aa1a07a3d7bp-130L},
    {0xc12c4cca66709456p-63L, 0xf88afab34a010f6bp-128L},
    {0xc346ccda24976407p-63L, 0x83b21584a2e0e90ap-129L},
    {0xc5672a115506daddp-63L, 0xf8ab432593767cdep-129L},
    {0xc78d74c8abb9b15dp-63L, -0xfb17471a24ff6207p-129L},
    {0xc9b9bd866e2f27a3p-63L, -0xfe3c0dabf5dd2d04p-128L},
    {0xcbec14fef2727c5dp-63L, -0xb6f8370ba1409231p-131L},
    {0xce248c151f8480e4p-63L, -0xee53e3835069c895p-130L},
    {0xd06333daef2b2595p-63L, -0xa4ae8e6a996cabf8p-129L},
    {0xd2a81d91f12ae45ap-63L, 0x912472be1ef20143p-130L},
    {0xd4f35aabcfedfa1fp-63L, 0xb243bdff4c4c58b5p-128L},
    {0xd744fccad69d6af4p-63L, 0xe69a2ee640b4ff78p-129L},
    {0xd99d15c278afd7b6p-63L, -0xbc6109ae0f6a2a20p-134L},
    {0xdbfbb797daf23755p-63L, 0xf610356a78a6a991p-129L},
    {0xde60f4825e0e9124p-63L, -0x8be174985ee65e9cp-129L},
    {0xe0ccdeec2a94e111p-63L, 0xcb12a091ba667944p-132L},
    {0xe33f8972be8a5a51p-63L, 0x9bfe90795980eecfp-131L},
    {0xe5b906e77c8348a8p-63L, 0xf2f47a5276dd8765p-130L},
    {0xe8396a503c4bdc68p-63L, 0xf22f21a158e18fbcp-128L},
    {0xeac0c6e7dd24392fp-63L, -0xbf4a29323e46ac15p-129L},
    {0xed4f301ed9942b84p-63L, 0xc01a5b6d4c97f624p-128L},
    {0xefe4b99bdcdaf5cbp-63L, 0x8cac39ed291b7226p-128L},
    {0xf281773c59ffb13ap-63L, -0xbb3fab19b85c2da7p-130L},
    {0xf5257d152486cc2cp-63L, 0xf73a18f5db301f87p-128L},
    {0xf7d0df730ad13bb9p-63L, -0xb795b494f8248a8bp-134L},
    {0xfa83b2db722a033ap-63L, 0xf84b762862baff99p-128L},
    {0xfd3e0c0cf486c175p-63L, -0xf5818b4d9c3e23fap-128L},
};

// For j = 90..181: 128/j rounded and ln(j/128).
constexpr LogEntry kLog[92] = {
    {0xb60b60b60b60b60bp-63L, -0xb45641f4e350a0d3p-65L, -0x9d5bae802f0ce5dep-131L},
    {0xb40b40b40b40b40bp-63L, -0xaeadeefacaf97d35p-65L, -0xfbadcd11d7627605p-130L},
    {0xb21642c8590b2164p-63L, -0xa9157039c51ebe71p-65L, 0xfd36714d2f2bbbeep-130L},
    {0xb02c0b02c0b02c0bp-63L, -0xa38c6e138e20d832p-65L, 0x967d675222280cd9p-133L},
    {0xae4c415c9882b931p-63L, -0x9e1293b9998c1daap-65L, -0xb606bd5c4e750abep-130L},
    {0xac7691840ac76918p-63L, -0x98a78f0e9ae71d85p-65L, -0xb37b0d1e11c1e0e5p-131L},
    {0xaaaaaaaaaaaaaaabp-63L, -0x934b1089a6dc93c2p-65L, 0x82913127eaac7abap-131L},
    {0xa8e83f5717c0a8e8p-63L, -0x8dfccb1ad35ca6edp-65L, -0xa28f7b6dbb95eb39p-130L},
    {0xa72f05397829cbc1p-63L, -0x88bc74113f23def2p-65L, 0xc74be038d217e1c4p-130L},
    {0xa57eb50295fad40ap-63L, -0x8389c3026ac3139bp-65L, -0xc5bb53a44e1f43e8p-130L},
    {0xa3d70a3d70a3d70ap-63L, -0xfcc8e3659d9bcbedp-66L, 0xd7cc833faf3927c5p-132L},
    {0xa237c32b16cfd772p-63L, -0xf29877ff38809091p-66L, -0xec083e8608325249p-132L},
    {0xa0a0a0a0a0a0a0a1p-63L, -0xe881bf932af3dac1p-66L, 0xeb6dedc72ef07f01p-132L},
    {0x9f1165e7254813e2p-63L, -0xde8439c1dec56877p-66L, -0x9aafb528b6ba1555p-131L},
    {0x9d89d89d89d89d8ap-63L, -0xd49f69e456cf1b79p-66L, -0xbea77a5c80dccdcfp-131L},
    {0x9c09c09c09c09c0ap-63L, -0xcad2d6e7b80bf914p-66L, -0xb141fede8f42fda7p-132L},
    {0x9a90e7d95bc609a9p-63L, -0xc11e0b2a8d1e0ddcp-66L, 0xcb39c2f9e059edf8p-131L},
    {0x991f1a515885fb37p-63L, -0xb780945bab55dce4p-66L, -0xd31ef0f4c9d43f7ap-132L},
    {0x97b425ed097b425fp-63L, -0xadfa035aa1ed8fdcp-66L, -0xa4bb3f20818b6961p-133L},
    {0x964fda6c0964fda7p-63L, -0xa489ec199dab06f3p-66L, 0xac09261e2697dc91p-131L},
    {0x94f2094f2094f209p-63L, -0x9b2fe580ac80b17dp-66L, -0x8234b72895950e10p-131L},
    {0x939a85c40939a85cp-63L, -0x91eb89524e100d24p-66L, 0xe05841475a53030ap-131L},
    {0x9249249249249249p-63L, -0x88bc74113f23def2p-66L, 0xc74be038d217e1c4p-131L},
    {0x90fdbc090fdbc091p-63L, -0xff4489cedeab2ca7p-67L, 0xfa10afc9c9b5b84fp-133L},
    {0x8fb823ee08fb823fp-63L, -0xed393b1c22351280p-67L, -0xfd38b9980c5f557ep-133L},
    {0x8e78356d1408e783p-63L, -0xdb56446d6ad8df00p-67L, 0xafdda394b3e33916p-132L},
    {0x8d3dcb08d3dcb08dp-63L, -0xc99af2eaca4c4571p-67L, 0xa85704ccb6bdda33p-134L},
    {0x8c08c08c08c08c09p-63L, -0xb8069857560707a3p-67L, -0xd4cef69917d845c2p-132L},
    {0x8ad8f2fba9386823p-63L, -0xa6988ae903f562edp-67L, -0xfa163c2165ece9a5p-133L},
    {0x89ae4089ae4089aep-63L, -0x9550252238bd245dp-67L, -0x8b1cb4170238b2eap-132L},
    {0x8888888888888889p-63L, -0x842cc5acf1d03445p-67L, -0xff66fd40cdcb04bfp-134L},
    {0x8767ab5f34e47ef1p-63L, -0xe65b9e6eed965c37p-68L, 0xfb0500efd394ffd2p-135L},
    {0x864b8a7de6d1d608p-63L, -0xc4a550a4fd9a19a9p-68L, 0x82d133ebb86757e6p-133L},
    {0x8534085340853408p-63L, -0xa33576a16f1f4c64p-68L, -0xa4202d7b209b92d0p-133L},
    {0x8421084210842108p-63L, -0x820aec4f3a222381p-68L, 0x8c38a2b2777621f2p-133L},
    {0x83126e978d4fdf3bp-63L, -0xc24929464655f45dp-69L, 0x96830cfd336b890bp-135L},
    {0x8208208208208208p-63L, -0x8102b2c49ac23a50p-69L, 0xdc5efa4638446591p-134L},
    {0x8102040810204081p-63L, -0x8080abac46f38946p-70L, -0xcc5a82f9da00f48cp-135L},
    {0x8000000000000000p-63L, 0.0L, 0.0L},
    {0xfe03f80fe03f80fep-64L, 0xff015358833c47e2p-71L, -0x896fc6e23d7d2d4cp-136L},
    {0xfc0fc0fc0fc0fc10p-64L, 0xfe054587e01f1e7dp-70L, -0x92c59642a1549054p-138L},
    {0xfa232cf252138ac0p-64L, 0xbdc8d83ead88d549p-69L, 0xfea98e2d7803b9aap-135L},
    {0xf83e0f83e0f83e10p-64L, 0xfc14d873c1980268p-69L, -0xe07d87086eb028a9p-135L},
    {0xf6603d980f6603dap-64L, 0x9cf43dcff5eafd48p-68L, 0xad90155c8a72355fp-136L},
    {0xf4898d5f85bb3950p-64L, 0xbba2c7b196e7e232p-68L, -0xb0d5e11b5a7d386dp-133L},
    {0xf2b9d6480f2b9d65p-64L, 0xda16eb88cb8df614p-68L, 0xd14c7d9f6cdd2958p-133L},
    {0xf0f0f0f0f0f0f0f1p-64L, 0xf85186008b15330cp-68L, -0xcda3a4453343b396p-135L},
    {0xef2eb71fc4345238p-64L, 0x8b29b7751bd70743p-67L, 0x9705cf74c9791b69p-134L},
    {0xed7303b5cc0ed730p-64L, 0x9a0ebcb0de8e8495p-67L, -0xcf913df65d915fbdp-133L},
    {0xebbdb2a5c1619c8cp-64L, 0xa8d839f830c1fb49p-67L, 0xf1cd0d45f22b0979p-133L},
    {0xea0ea0ea0ea0ea0fp-64L, 0xb78694572b5a5cdfp-67L, 0x93373da336c819cap-133L},
    {0xe865ac7b7603a197p-64L, 0xc61a2eb18cd907adp-67L, 0xcb42a65edab43570p-132L},
    {0xe6c2b4481cd85689p-64L, 0xd49369d256ab1b28p-67L, 0xbd22a9c3aa4c79aap-132L},
    {0xe525982af70c880ep-64L, 0xe2f2a47ade3a18afp-67L, -0x9e8107e9e4e89627p-132L},
    {0xe38e38e38e38e38ep-64L, 0xf1383b7157972f4fp-67L, 0xa87ffe1fe9e155dcp-132L},
    {0xe1fc780e1fc780e2p-64L, 0xff64898edf55d551p-67L, 0xe5199f9324e3bfe9p-132L},
    {0xe070381c0e070382p-64L, 0x86bbf3e68472cb35p-66L, -0x88e85bf3d5171dbep-131L},
    {0xdee95c4ca037ba57p-64L, 0x8db956a97b3d0148p-66L, 0xc08d1cb35ce7e779p-132L},
    {0xdd67c8a60dd67c8ap-64L, 0x94aa97c0ffa91a60p-66L, 0xbb8e203edf4d10a0p-132L},
    {0xdbeb61eed19c5958p-64L, 0x9b8fe100f47ba1dep-66L, 0xd96c55e313f97410p-131L},
    {0xda740da740da740ep-64L, 0xa2695b665be8f33fp-66L, -0xc26af0781e1f3beap-131L},
    {0xd901b2036406c80ep-64L, 0xa9372f1d0da1bd17p-66L, 0x803adc796334db7ap-132L},
    {0xd79435e50d79435ep-64L, 0xaff983853c9e9e44p-66L, -0xc1df5f8dedc45019p-131L},
    {0xd62b80d62b80d62cp-64L, 0xb6b07f38ce90e46bp-66L, -0xb89a3b345e43904cp-131L},
    {0xd4c77b03531dec0dp-64L, 0xbd5c481086c848dfp-66L, 0xdacb5a8182019200p-133L},
    {0xd3680d3680d3680dp-64L, 0xc3fd032906488481p-66L, 0x9017dc9977ad2ab8p-139L},
    {0xd20d20d20d20d20dp-64L, 0xca92d4e7a2b5a3b2p-66L, 0x983a9c5c4b3b1328p-134L},
    {0xd0b69fcbd2580d0bp-64L, 0xd11de0ff15ab18cap-66L, -0x8ee4f856673d81c1p-131L},
    {0xcf6474a8819ec8e9p-64L, 0xd79e4a7405ff96c6p-66L, 0xe601937ccf5cbb3bp-131L},
    {0xce168a7725080ce1p-64L, 0xde1433a16c66b150p-66L, -0xc62ede3c2ac3c3a8p-132L},
    {0xcccccccccccccccdp-64L, 0xe47fbe3cd4d10d61p-66L, 0xbb03de5ff734495cp-132L},
    {0xcb8727c065c393e0p-64L, 0xeae10b5a7ddc8addp-66L, -0xef29a06caff8f0e5p-131L},
    {0xca4587e6b74f0329p-64L, 0xf1383b7157972f4fp-66L, 0xa87ffe1fe9e155dcp-131L},
    {0xc907da4e871146adp-64L, 0xf7856e5ee2c9b291p-66L, -0xe435791ef9bd60a6p-132L},
    {0xc7ce0c7ce0c7ce0cp-64L, 0xfdc8c36af1f1546bp-66L, -0xab993c86b2d35f6ep-131L},
    {0xc6980c6980c6980cp-64L, 0x82012ca5a68206d7p-65L, 0x9ef42d7ee95e4447p-132L},
    {0xc565c87b5f9d4d1cp-64L, 0x851927139c871afcp-65L, -0xc085fe78ff3c75c8p-130L},
    {0xc4372f855d824ca6p-64L, 0x882c5fcd7256a8c5p-65L, -0xbea96699c60f598dp-135L},
    {0xc30c30c30c30c30cp-64L, 0x8b3ae55d5d30701dp-65L, -0xce0aa3be4747dc10p-132L},
    {0xc1e4bbd595f6e947p-64L, 0x8e44c60b4ccfd7dep-65L, 0xd1cea8071dde19dcp-131L},
    {0xc0c0c0c0c0c0c0c1p-64L, 0x914a0fde7bcb2d12p-65L, 0xa14f69d750cbd2eap-132L},
    {0xbfa02fe80bfa02ffp-64L, 0x944ad09ef4351af6p-65L, -0xb6cfb03efc69d296p-130L},
    {0xbe82fa0be82fa0bfp-64L, 0x974715d708e984e1p-65L, 0xcc91a85081b3cdeep-130L},
    {0xbd69104707661aa3p-64L, 0x9a3eecd4c3eaa6b2p-65L, 0xace9fdb9821ee511p-131L},
    {0xbc52640bc52640bcp-64L, 0x9d3262ab4a2f4e39p-65L, 0xf35cd740d08df5bdp-130L},
    {0xbb3ee721a54d880cp-64L, 0xa0218434353f1de8p-65L, 0xc127df4c64a61590p-130L},
    {0xba2e8ba2e8ba2e8cp-64L, 0xa30c5e10e2f613e8p-65L, 0xb7b37b33c734415ep-130L},
    {0xb92143fa36f5e02ep-64L, 0xa5f2fcabbbc506dap-65L, 0xc9949f6fd8647ae5p-130L},
    {0xb81702e05c0b8170p-64L, 0xa8d56c396fc1684ep-65L, 0x93d60cfaaf188ea8p-130L},
    {0xb70fbb5a19be3659p-64L, 0xabb3b8ba2ad362a5p-65L, -0xa926be4cfa17f83ap-131L},
    {0xb60b60b60b60b60bp-64L, 0xae8dedfac04e5284p-65L, 0xd8e0f71ff84567cep-130L},
    {0xb509e68a9b94821fp-64L, 0xb1641795ce3ca97bp-65L, 0xf5f22a601ca2e722p-130L},
};

constexpr Real kLn2By64Hi = 0xb17217f7d1000000p-70L;  // 40 bits: k·hi is exact
// What hi leaves out of ln2/64. Its product with k is rounded, but it is about 2^-40 of k·hi, so
// the error stays far below the last place of x.
constexpr Real kLn2By64Lo = 0xcf79abc9e3b39804p-110L;
constexpr Real k64ByLn2 = 0xb8aa3b295c17f0bcp-57L;
// A sum with this constant lies between 2^63 and 2^64 for positive and negative k alike, where
// neighbouring extended numbers are exactly 1 apart.
constexpr Real kRoundShift = 0x1.8p63L;
constexpr Real kLn2Hi = 0xb17217f7d1cf0000p-64L;  // 48 bits: e·hi is exact
// The rest of ln 2, added with the small terms at the end of FastLog.
constexpr Real kLn2Lo = 0xf35793c7673007e6p-113L;

// The x87 extended format: 64-bit mantissa with its leading bit, then sign
// and a 15-bit biased exponent.
struct Bits {
  // The leading bit is stored, not implied: a normal number has bit 63 set and a subnormal has it
  // clear.
  uint64_t mantissa;
  uint16_t signExp;
};

// A mantissa with just its top bit set is 1.0, so the exponent field alone sets the value: e = 0
// gives field 16383. Outside the stated range the field would reach 0, which marks subnormals, or
// 32767, which marks infinity and NaN.
Real PowerOfTwo(int e) {  // e in [-16382, 16383]
  Bits b{uint64_t(1) << 63, static_cast<uint16_t>(e + 16383)};
  Real r = 0;
  // Ten bytes, since a Real occupies more storage than it uses and the rest is padding. The two
  // fields sit at offsets 0 and 8, just as the processor stores them.
  std::memcpy(&r, &b, 10);
  return r;
}
}  // namespace

Real FastExp(Real x) {
  // Written as a negated comparison so that NaN lands here too and is returned as it came. The
  // smallest subnormal is about e^-11398.8, so anything at or below -11400 rounds to zero.
  if (!(x > -11400)) return std::isnan(x) ? x : 0;
  // The largest finite value is about e^11356.5. Arguments between that and 11357 pass on and
  // overflow in the final scaling. The two limits also keep k within 21 bits, which the exact
  // product k·hi needs.
  if (!(x < 11357)) return std::numeric_limits<Real>::infinity();
  // x = k·ln2/64 + r with |r| <= ln2/128; exp(x) = 2^(k/64)·e^r.
  // k = round(x·64/ln 2) without a change of the rounding mode: adding
  // 1.5·2^63 leaves k in the low bits of the mantissa.
  const Real shifted = x * k64ByLn2 + kRoundShift;
  Bits kb;
  std::memcpy(&kb, &shifted, 10);
  // The constant's mantissa is 3·2^62, so the difference is k. For negative k the unsigned
  // subtraction wraps and the signed cast restores the sign. For x = 1, x·64/ln 2 is 92.33 and k
  // is 92.
  const long k = static_cast<long>(static_cast<int64_t>(kb.mantissa - (uint64_t(3) << 62)));
  const Real kd = shifted - kRoundShift;
  // The exact product goes first and cancels the leading bits of x; the small correction follows.
  // With one rounded product the error would grow with k. For x = 1 this leaves r = 1 - 92·ln2/64,
  // about 0.0036, within the bound of 0.0054.
  const Real r = (x - kd * kLn2By64Hi) - kd * kLn2By64Lo;
  // e^r - 1 by its Taylor series: the term r^8/8! lies below 2^-74.
  // The even and odd powers in two chains: the unit's latency, not its
  // throughput, bounds a single Horner chain.
  const Real r2 = r * r;
  // The coefficients of r^2, r^4 and r^6; the next line has those of r^3, r^5 and r^7.
  const Real even = 0.5L + r2 * (1.0L / 24 + r2 * (1.0L / 720));
  const Real odd = 1.0L / 6 + r2 * (1.0L / 120 + r2 * (1.0L / 5040));
  // This is e^r - 1. Leaving the 1 out keeps the low bits of a small r, which adding it here would
  // round away.
  const Real q = r + r2 * (even + r * odd);
  // The mask gives 0..63 for negative k as well, which leaves k - j a multiple of 64 and the
  // division exact. For k = -1, j is 63 and m is -1: 2^(-1/64) = 2^(63/64)·2^-1.
  const long j = k & 63;
  const long m = (k - j) / 64;
  const Split& t = kExp2[j];
  const Real s = t.hi + (t.hi * q + t.lo);  // in [0.99, 2.02)
  // Near the upper limit m reaches 16384, beyond what PowerOfTwo can represent. With s just below
  // 1 the result may still be finite, so the scaling takes two steps.
  if (m > 16382) return s * PowerOfTwo(16382) * PowerOfTwo(static_cast<int>(m - 16382));
  // Here m goes down to about -16447. The first product is still a normal number and exact, so a
  // subnormal result is rounded just once, by the second factor.
  if (m < -16382) return s * PowerOfTwo(static_cast<int>(m + 16382)) * PowerOfTwo(-16382);
  return s * PowerOfTwo(static_cast<int>(m));
}

Real FastLog(Real x) {
  // Zero of either sign gives minus infinity. Negative numbers and NaN also fail the comparison
  // and give NaN, so from here on the sign bit is clear.
  if (!(x > 0))
    return x == 0 ? -std::numeric_limits<Real>::infinity() : std::numeric_limits<Real>::quiet_NaN();
  if (!(x <= LDBL_MAX)) return x;  // +inf
  Bits b;
  std::memcpy(&b, &x, 10);
  int e = (b.signExp & 0x7fff) - 16383;
  // A subnormal has its leading bit clear, and the table index taken from such a mantissa would
  // fall outside the table. Multiplying by 2^64 is exact and enough even for the smallest,
  // 2^-16445, which becomes 2^-16381; the 64 is taken off e again.
  if ((b.signExp & 0x7fff) == 0) {  // subnormal: scale into the normal range
    const Real y = x * PowerOfTwo(64);
    std::memcpy(&b, &y, 10);
    e = (b.signExp & 0x7fff) - 16383 - 64;
  }
  // m in [1, 2), folded to [0.70, 1.41) so that the result near 1 is r
  // alone; c = j/128 is the table point nearest m, read off the mantissa.
  const uint64_t top = b.mantissa >> 55;  // floor(256·m)
  int j;
  // Exponent field 16383 stands for 2^0, so the same mantissa now reads as m in [1, 2).
  b.signExp = 16383;
  Real m = 0;
  std::memcpy(&m, &b, 10);
  // Without the fold, an x just below 1 would be the difference of two nearly equal logarithms.
  // For x = 0.99, e = -1 and m = 1.98 become e = 0 and m = 0.99, and nothing large has to cancel.
  if (b.mantissa > 0xb504f333f9de6484u) {  // m > √2
    m *= 0.5L, ++e;
    // Halving m halves 256·m, hence the extra shift; adding one before the last shift rounds to
    // nearest. For m = 1.98, top is 506, then 253, and j is 127, the integer nearest 128·0.99 =
    // 126.72.
    j = static_cast<int>(((top >> 1) + 1) >> 1);
  } else {
    // At most 181, reached at m = √2, so j - 90 stays inside the table.
    j = static_cast<int>((top + 1) >> 1);
  }
  const LogEntry& t = kLog[j - 90];
  // With c = j/128, m = c·(1 + r), so ln m = ln c + ln(1 + r). As the difference is exact, the
  // roundings of inv and of the product are relative to r itself, however small it is.
  const Real r = (m - j / 128.0L) * t.inv;  // m - j/128 is exact, |r| < 1/180
  // ln(1 + r) to r^9/9, below 2^-67·|r|.
  // The even and odd powers past r^2 in two chains, as in FastExp.
  const Real r2 = r * r;
  // The series alternates in sign: this chain has the coefficients of r^3, r^5 and r^7, which are
  // added, and the next has those of r^4, r^6 and r^8, which are subtracted.
  const Real even = 1.0L / 3 + r2 * (0.2L + r2 * (1.0L / 7));
  const Real odd = 0.25L + r2 * (1.0L / 6 + r2 * 0.125L);
  const Real poly = r - r2 * (0.5L - r * (even - r * odd));
  // e·ln2 + ln c, with the rounding of their sum carried into the tail.
  const Real a = e * kLn2Hi;
  const Real hi = a + t.hi;
  // Recovers exactly what rounding a + t.hi dropped, which works only if the larger operand is
  // taken first. For nonzero e that is a, at least 0.69 against at most 0.36 for the table; for e
  // = 0 it is t.hi.
  const Real err = std::fabs(a) >= std::fabs(t.hi) ? (a - hi) + t.hi : (t.hi - hi) + a;
  // Goes from the smallest terms to the largest, so that the final addition to hi dominates the
  // rounding. For x = 1, e, r and the table entry are all zero, and the result is exactly 0.
  return hi + (poly + (err + (e * kLn2Lo + t.lo)));
}
