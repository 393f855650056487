# Reference tails of cut discrete tables (tests/exact/tables_test.cpp,
# CutTablesTakeTheirTailsFromTheDistribution); run with Rscript.
# P(X < k) for the Table rows
# and P(lo <= X <= hi) for intervals reaching past the table's ends.
options(digits = 20)
row <- function(name, k, below) cat(sprintf('    {"%s", %d, %.17gL},\n', name, k, below))
# binomial n = 10^6, p = 0.5
for (k in c(498500, 500000, 501500)) row("binomial", k, pbinom(k - 1, 1e6, 0.5))
# Poisson mean 140625
for (k in c(139286, 140625, 141900)) row("poisson", k, ppois(k - 1, 140625))
# trials up to the 1000th success, p = 0.01 (failures + r)
for (k in c(98500, 100000, 101300)) row("success", k, pnbinom(k - 1 - 1000, 1000, 0.01))
# reds in 10^6 draws from 10^6 reds and 10^6 blues
for (k in c(498700, 500000, 501300)) row("hypergeometric", k, phyper(k - 1, 1e6, 1e6, 1e6))
# decay: 1000 atoms, each surviving an interval with probability 0.9999
for (k in c(67700, 69000, 70600)) row("decay", k, exp(1000 * log1p(-0.9999^(k - 1))))
cat("intervals\n")
iv <- function(name, lo, hi, p) cat(sprintf('    {"%s", %d, %d, %.17gL},\n', name, lo, hi, p))
iv("binomial", 0, 498000, pbinom(498000, 1e6, 0.5))
iv("binomial", 490000, 510000, pbinom(510000, 1e6, 0.5) - pbinom(489999, 1e6, 0.5))
iv("binomial", 502000, 1000000, pbinom(501999, 1e6, 0.5, lower.tail = FALSE))
iv("poisson", 0, 139000, ppois(139000, 140625))
iv("poisson", 142400, 150000, ppois(150000, 140625) - ppois(142399, 140625))
iv("success", 1000, 90000, pnbinom(90000 - 1000, 1000, 0.01))
iv("hypergeometric", 0, 498000, phyper(498000, 1e6, 1e6, 1e6))
