# R's side of bench_scatter_refit: lm of the line, the cubic and the power
# curve (on the logarithms) on 10^5 rows like the benchmark's (x on 1..10,
# y = 2 x^1.3 + 5 + noise), the median of 20 runs of all three.
#   Rscript bench/scatter_refit.R
n <- 1e5
x <- 1 + 9 * (0:(n - 1)) / n
set.seed(7)
y <- 2 * x^1.3 + 5 + rnorm(n, sd = 0.5)
three <- function() {
  lm(y ~ x)
  lm(y ~ poly(x, 3, raw = TRUE))
  lm(log(y) ~ log(x))
}
t <- replicate(20, system.time(three())[["elapsed"]])
cat(sprintf("lm, three models on %d rows: median %.1f ms\n", n, 1000 * median(t)))
