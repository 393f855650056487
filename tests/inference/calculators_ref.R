# Reference values of the t calculator's cut-off cases in calculators_test.cpp.
# Run: Rscript tests/inference/calculators_ref.R
options(digits = 17)
cut <- function(nu, places) exp((places * log(10) + log(nu) * (nu - 1) / 2 + log(2)) / nu)
print(c(cut(1, 2), cut(4, 3)))
print(pt(199, 1, lower.tail = FALSE))
print(pt(11.2, 4, lower.tail = FALSE))
