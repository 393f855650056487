# A perfect line, y = 3 - 2x at x = 0.5, 1, ..., 6: the numbers of its
# regression report (tests/fitting/leastsq_test.cpp).
options(digits = 15)
x <- seq(0.5, 6, by = 0.5); y <- 3 - 2 * x
m <- lm(y ~ x)
print(coef(m)); print(summary(m)$sigma); print(summary(m)$r.squared)
print(df.residual(m)); print(sum((y - mean(y))^2)); print(sum(residuals(m)^2)); print(sd(y))
