// What the views ask for is what C++ holds: over the application's own
// registrations, each app-wide object's QML factory answers the service
// locator's instance, the router redirects on the launch decision, and the
// design texts follow the user's language.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/theme_cubit.h"
#include "core/design/motion.h"
#include "core/design/texts.h"
#include "core/di/service_locator.h"
#include "core/maintenance/maintenance_cubit.h"
#include "core/router/router.h"
#include "core/shell/app_services.h"
#include "core/storage/boxes/box_store.h"
#include "features/auth/presentation/bloc/app_start_cubit.h"
#include "support/test_support.h"

namespace qiro {
namespace {

class SharedInstancesTest : public ::testing::Test {
 protected:
  SharedInstancesTest() {
    registry.provide(std::make_unique<BoxStore>(dir.path()));
    initDependencies(sl);
  }

  test::TempDir dir;
  ServiceRegistry registry;
  ServiceRegistry::Installation installed{registry};
  ServiceLocator& sl = registry.provide(std::make_unique<ServiceLocator>(registry));
};

TEST_F(SharedInstancesTest, QmlFactoriesAnswerTheLocatorsInstances) {
  EXPECT_EQ(MaintenanceCubit::create(nullptr, nullptr), &sl.get<MaintenanceCubit>());
  EXPECT_EQ(ThemeCubit::create(nullptr, nullptr), &sl.get<ThemeCubit>());
  EXPECT_EQ(LocaleCubit::create(nullptr, nullptr), &sl.get<LocaleCubit>());
  EXPECT_EQ(design::Texts::create(nullptr, nullptr), &sl.get<design::Texts>());
  EXPECT_EQ(design::Motion::create(nullptr, nullptr), &sl.get<design::Motion>());
  EXPECT_EQ(AppRouter::create(nullptr, nullptr), &appRouter());
  EXPECT_EQ(&navigator(), static_cast<Navigator*>(&appRouter())) << "C++ navigates the router the views show";
}

// Signed out, only public paths are shown; a sign-out anywhere private
// lands on /welcome without a screen asking for it.
TEST_F(SharedInstancesTest, TheRouterRedirectsOnTheLaunchDecision) {
  AppRouter& router = *AppRouter::create(nullptr, nullptr);
  auto& appStart = sl.get<auth::AppStartCubit>();

  appStart.markUnauthenticated();
  router.go("/dashboard");
  EXPECT_EQ(router.currentPath(), "/welcome");
  router.go("/legal/terms");
  EXPECT_EQ(router.currentPath(), "/legal/terms");

  appStart.markAuthenticated();
  router.go("/inventory");
  EXPECT_EQ(router.currentPath(), "/inventory");
  appStart.markUnauthenticated();
  EXPECT_EQ(router.currentPath(), "/welcome");
}

TEST_F(SharedInstancesTest, TheDesignTextsFollowTheUsersLanguage) {
  auto& texts = sl.get<design::Texts>();
  auto& locale = sl.get<LocaleCubit>();
  ASSERT_TRUE(locale.setLocale("en"));
  EXPECT_EQ(texts.current().value("apply").toString(), "Apply");
  ASSERT_TRUE(locale.toggleLocale());
  EXPECT_EQ(texts.language(), "fr");
  EXPECT_EQ(texts.current().value("apply").toString(), "Appliquer");
}

}  // namespace
}  // namespace qiro
