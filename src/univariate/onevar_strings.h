#pragma once
// String-table ids of the one-variable windows and their reports that more
// than one file loads, and the words of the report tables.

// Shared by the windows.
inline constexpr int kStrColumn = 121;      // "column"
inline constexpr int kStrFreq = 145;        // "freq"
inline constexpr int kStrQuantiles = 153;   // "quantiles"
inline constexpr int kStrBoxOutline = 166;  // "box outline"
inline constexpr int kStrGroup = 339;       // "group"

// The summary and frequency reports.
inline constexpr int kStrGroupedData = 128;  // "grouped data"
inline constexpr int kStrRestriction = 129;  // "restriction"
inline constexpr int kStrCumulative = 154;   // "cumulative"
inline constexpr int kStrMiddle = 668;       // "middle"

// The chi-square report.
inline constexpr int kStrExpected = 366;          // "expected"
inline constexpr int kStrSampleSize = 380;        // "sample size"
inline constexpr int kStrChiSquareValue = 381;    // "chi-square value"
inline constexpr int kStrDegreesOfFreedom = 382;  // "degrees of freedom"
inline constexpr int kStrTailProbability = 383;   // "tail probability"
inline constexpr int kStrRuleOfFive = 513;        // "small sample breaks rule of 5"
inline constexpr int kStrProb = 778;              // "prob"

// The analysis of variance report.
inline constexpr int kStrStdDev = 347;               // "std dev"
inline constexpr int kStrConfidenceIntervals = 386;  // "confidence intervals"
inline constexpr int kStrGroupMean = 783;            // "mean"
inline constexpr int kStrPooled = 812;               // "pooled"
inline constexpr int kStrFValue = 834;               // "F-value"
inline constexpr int kStrAnova = 870;                // "analysis of variance"
inline constexpr int kStrSource = 871;               // "source"
inline constexpr int kStrFactor = 872;               // "factor"
inline constexpr int kStrError = 873;                // "error"
inline constexpr int kStrTotal = 874;                // "total"
inline constexpr int kStrSumSq = 875;                // "sum sq"
inline constexpr int kStrMeanSumSq = 876;            // "mean sum sq"
inline constexpr int kStrPValue = 877;               // "p-value"
inline constexpr int kStrSize = 878;                 // "size"
inline constexpr int kStrDeg = 879;                  // "deg"
inline constexpr int kStrFisherLsd = 880;            // "Fisher LSD"
inline constexpr int kStrLsd = 881;                  // "LSD"
inline constexpr int kStrMeansDiffer = 882;          // "means differ"
